#pragma once

#include <QLineEdit>

// A single-line field that holds a password. Every copy out of it (Ctrl+C,
// Ctrl+Insert, Ctrl+X, Shift+Delete, X11's Ctrl+K and Ctrl+U, the context
// menu's "Kopieren" and "Ausschneiden") goes through the secret clipboard, and
// the selection that X11 and most Wayland compositors keep (PRIMARY) carries
// the secret mark from its first offer on. It takes text of any length.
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
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool select(const QKeyEvent *event); // whether it was a key that selects
    void offerSelection();
    void markSelection();
};
