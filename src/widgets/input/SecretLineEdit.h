#pragma once

#include <QLineEdit>

// A single-line field that holds a password. Every copy out of it (Ctrl+C,
// Ctrl+Insert, Ctrl+X, Shift+Delete, the context menu's "Kopieren" and
// "Ausschneiden") goes through the secret clipboard, and the selection that
// X11 and some Wayland compositors keep (PRIMARY) carries the secret mark too.
// It takes text of any length.
class SecretLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SecretLineEdit(QWidget *parent = nullptr);

    // The selected text to the clipboard as a secret; cut removes it as well.
    void copySecret();
    void cutSecret();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void markSelection();
};
