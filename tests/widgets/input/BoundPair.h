#pragma once

#include "widgets/input/SpinButton.h"

#include <QLineEdit>
#include <QWidget>

// A field with its spin button, as the window has three of.
struct BoundPair
{
    explicit BoundPair(int minimum = 1, int maximum = 3000, int position = 1)
    {
        field = new QLineEdit(&parent);
        spin = new SpinButton(&parent);
        spin->setBuddy(field);
        spin->setRange(minimum, maximum);
        spin->setPosition(position);
        field->setText(QString::number(position));
    }
    QWidget parent;
    QLineEdit *field;
    SpinButton *spin;
};
