#include "widgets/input/SecretClipboard.h"

#include "secrets/SecretMimeData.h"
#include "widgets/input/ClipboardRules.h"
#include "widgets/window/ErrorReport.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QWindow>

SecretClipboard::SecretClipboard(QObject *parent) : QObject(parent), m_rules(ClipboardRules::forThisPlatform())
{
    m_focusSeen = QGuiApplication::focusWindow() != nullptr;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &SecretClipboard::focusChanged);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            clipboardChanged();
    });
}

SecretClipboard::~SecretClipboard() = default;

SecretClipboard &SecretClipboard::instance()
{
    static auto *clipboard = new SecretClipboard(qApp);
    return *clipboard;
}

void SecretClipboard::put(const QString &text)
{
    m_puttingOwnCopy = true;
    QGuiApplication::clipboard()->setMimeData(secretMimeData(text)); // the clipboard owns it
    m_puttingOwnCopy = false;
}

void SecretClipboard::copy(const QString &text)
{
    const bool early = !m_focusSeen && !QGuiApplication::focusWindow();
    // The window system refuses it now; kept from the clipboard, the refused
    // copy would hide from the program what stands there.
    if (early && !m_rules->takesCopyBeforeFocus()) {
        wait(text);
        return;
    }
    put(text);
    // Any later copy replaces a copy still waiting, also within the press that
    // was to make it again.
    drop();
    if (early && !QGuiApplication::clipboard()->ownsClipboard())
        wait(text);
}

void SecretClipboard::wait(const QString &text)
{
    m_pendingText = text;
    m_pending = true;
    qApp->installEventFilter(this);
}

void SecretClipboard::drop()
{
    m_pending = false;
    m_pendingText.clear();
    if (!m_queued)
        qApp->removeEventFilter(this);
}

void SecretClipboard::focusChanged(QWindow *window)
{
    if (window)
        m_focusSeen = true;
}

void SecretClipboard::clipboardChanged()
{
    // Only a copy that waits asks what a change is: the window system tells of
    // the clipboard first at the first focus, and no copy waits after that.
    if (m_puttingOwnCopy || !m_pending)
        return;
    const QMimeData nothing;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!m_rules->isNewCopy(data ? *data : nothing))
        return;
    // Another program's copy: it stays.
    drop();
}

bool SecretClipboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin;
    // The press reaches the window first, then each widget on its way: once is
    // enough. A key press can come before Qt reports the focus it came with.
    if (press && watched->isWindowType())
        m_focusSeen = true;
    if (press && m_pending && !m_queued && watched->isWindowType()) {
        m_queued = true;
        // After the press has been handled, with its serial still the latest.
        QMetaObject::invokeMethod(this, &SecretClipboard::copyAgain, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void SecretClipboard::copyAgain()
{
    m_queued = false;
    ErrorReport::guarded([this] {
        if (m_pending)
            put(m_pendingText);
    });
    drop();
}

void copyFieldAsSecret(QLineEdit *field)
{
    field->selectAll();
    SecretClipboard::instance().copy(field->selectedText());
}
