#pragma once

#include "widgets/access/SpinValue.h"

#include <QWidget>

#include <initializer_list>

class QLineEdit;
class QToolButton;

// An up/down arrow pair bound to an entry field, which shows the position in
// decimal as German writes it (digits 0-9, "3.000"), whatever the locale, and
// from which it is read back.
//
// Until the window is first shown, a position that is set is only recorded;
// realize() then writes it into the field. From then on setting a position
// writes the field at once, and the field's change signal runs before the
// setter returns. To assistive technology the field is a spin button with the
// position as its value.
class SpinButton : public QWidget, private SpinValue
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

    void setBuddy(QLineEdit *field);

    void setArrowNames(const QString &up, const QString &down);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // Once realised: the last whole number that the field showed, a number
    // beyond the range read as that end of it. Before that: the last position
    // set, as it was set, also outside the range.
    qint16 position() const { return m_position; }

    // The position as the field shows it once realised: within the range.
    qint16 positionInRange() const { return clamped(m_position); }

    // Takes the low 16 bits as a signed number. Once realised it is clamped
    // into the range, so no stored value can ask for more than the window allows.
    void setPosition(int position);

    // The first showing: the position is brought into the range, the field
    // takes it, and its change signal runs even when the text stays the same,
    // so everything that follows the field is brought in line before the
    // window appears.
    void realize();

    QString textFor(int position) const;

signals:
    // After an arrow was clicked or an arrow key pressed in the field.
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // SpinValue
    int currentValue() const override { return m_position; }
    int minimumValue() const override { return m_minimum; }
    int maximumValue() const override { return m_maximum; }
    void setCurrentValue(int value) override { setPosition(value); }

    void followField(const QString &text);
    void fitFieldToRange();
    int roomOnTheRight() const;
    void step(int delta);
    void writeField(qint16 position);
    qint16 clamped(int position) const;
    static qint16 low16(int position);

    QToolButton *m_up;
    QToolButton *m_down;
    QLineEdit *m_field = nullptr;
    QMetaObject::Connection m_fieldConnection;
    int m_minimum = 0;
    int m_maximum = 100;
    qint16 m_position = 0;
    bool m_realized = false;
};

// The first showing of several spin buttons, in the order given. Each runs under
// the error report on its own, so a failing field handler stops only its own
// spin button, and the ones after it are still realised.
void realizeEachGuarded(std::initializer_list<SpinButton *> spinButtons);
