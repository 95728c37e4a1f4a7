#pragma once

#include <QPlainTextEdit>

// A multi-line field of passwords. Whatever leaves it (Ctrl+C, Ctrl+X, the
// context menu's copy, a drag, the selection on X11's PRIMARY) goes as plain
// text marked as a secret, never as HTML or ODT. It keeps no undo history, so
// no replaced or edited password stays behind to be brought back.
class SecretTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SecretTextEdit(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
