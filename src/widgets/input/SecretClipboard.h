#pragma once

#include "secrets/SecretMimeData.h"

#include <QObject>
#include <QString>

#include <memory>

class ClipboardRules;
class QLineEdit;
class QMimeData;
class QWindow;

// Puts secrets on the clipboard, and makes sure that a copy made before any
// window of the program had the focus (the start-up run) reaches it.
//
// On X11 the copy takes at once. A Wayland compositor refuses a selection from
// a client that has not had the focus, and takes one only with the serial of
// an input event of the client's (mutter and wlroots ignore the one Qt sets
// when the window gets the focus): there a copy made before the first focus
// waits. A copy that waits, or that the window system did not take, is made
// once, after the first key, button or touch press in a window of the program
// has been handled; not at all when that press made a copy of its own (two
// selections with one serial: a compositor keeps neither), nor once another
// program has put something on the clipboard (on Wayland: since the first
// focus, as a client without it hears of no change; ClipboardRules tells).
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    explicit SecretClipboard(QObject *parent = nullptr);
    ~SecretClipboard() override;

    void copy(const QString &text);

    // A copy is waiting to be made again.
    bool copyPending() const { return m_pending; }

    // The one the program's controls use.
    static SecretClipboard &instance();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void put(const QString &text);
    void focusChanged(QWindow *window);
    void clipboardChanged();
    void copyAgain();
    void wait(const QString &text);
    void drop();

    QString m_pendingText; // the copy that may not have taken
    bool m_pending = false;
    std::unique_ptr<ClipboardRules> m_rules; // the window system's
    bool m_focusSeen = false; // a window of the program has had the focus
    bool m_puttingOwnCopy = false; // inside a copy of our own
    bool m_queued = false; // the copy is to be made again once the press is handled
};

// Selects the whole text of a field and copies it as a secret.
void copyFieldAsSecret(QLineEdit *field);
