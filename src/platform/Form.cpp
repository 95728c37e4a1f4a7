#include "platform/Form.h"

#include "platform/AltKeyFilter.h"
#include "platform/ClientAreaLayout.h"
#include "platform/DefaultButtonKey.h"
#include "platform/ErrorReport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Qt describes a plain top-level widget as a client area ("filler" to AT-SPI);
// a screen reader announces a window by its title only when told it is one.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Form") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

Form::Form(QWidget *parent) : QWidget(parent), m_clientArea(new ClientAreaLayout(this))
{
    static const bool accessibleAsWindow = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessibleAsWindow);
}

QMargins Form::frameMargins() const
{
    // Asked of the platform window each time: QWidget's own frame geometry is only
    // refreshed when the window moves. Before the window manager has framed the
    // window there is no frame; a frame still being built can read as negative.
    const QWindow *window = windowHandle();
    if (!window)
        return {};
    const QMargins m = window->frameMargins();
    return {qMax(0, m.left()), qMax(0, m.top()), qMax(0, m.right()), qMax(0, m.bottom())};
}

int Form::outerWidth() const
{
    const QMargins frame = frameMargins();
    return width() + frame.left() + frame.right();
}

int Form::outerHeight() const
{
    const QMargins frame = frameMargins();
    return height() + frame.top() + frame.bottom();
}

void Form::setOuterWidth(int width)
{
    applyOuterSize({width, outerHeight()});
}

void Form::setOuterHeight(int height)
{
    applyOuterSize({outerWidth(), height});
}

void Form::applyOuterSize(QSize outer)
{
    if (const QScreen *s = screen())
        outer.setHeight(qMin(outer.height(), s->availableGeometry().height()));
    m_outerSize = outer;
    m_knownFrame = frameMargins();
    const QSize client(qMax(0, outer.width() - m_knownFrame.left() - m_knownFrame.right()),
                       qMax(0, outer.height() - m_knownFrame.top() - m_knownFrame.bottom()));
    resize(client);
    m_clientArea->arrange();
}

void Form::setDefaultButton(QPushButton *button)
{
    button->setDefault(true);
    pressOnEnter(this, button);
}

void Form::setActiveControl(QWidget *control)
{
    m_activeControl = control;
}

void Form::setCloseHandler(std::function<void()> handler)
{
    m_closeHandler = std::move(handler);
}

void Form::setFirstShowingHandler(std::function<void()> handler)
{
    m_firstShowingHandler = std::move(handler);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        keepAltKeysFromTyping(this);
        firstShowing();
    }
}

void Form::firstShowing()
{
    if (m_firstShowingHandler)
        m_firstShowingHandler();
    centreOnScreen();
    m_centring = true;
    activateWindow();
    if (m_activeControl) {
        m_activeControl->setFocus(Qt::TabFocusReason);
        if (auto *field = qobject_cast<QLineEdit *>(m_activeControl))
            field->selectAll();
    }
}

QPoint Form::centredFramePosition() const
{
    const QScreen *s = screen();
    if (!s)
        return pos();
    // The outer size asked for is the framed size, known before the window
    // manager has framed the window.
    const QSize outer = m_outerSize.isValid() ? m_outerSize : QSize(outerWidth(), outerHeight());
    const QRect area = s->geometry();
    return {area.left() + qMax(0, (area.width() - outer.width()) / 2),
            area.top() + qMax(0, (area.height() - outer.height()) / 2)};
}

void Form::centreOnScreen()
{
    const QPoint at = centredFramePosition();
    const QMargins frame = frameMargins();
    // Placed by the client area, so that Qt's own idea of the frame does not matter.
    setGeometry(at.x() + frame.left(), at.y() + frame.top(), width(), height());
}

void Form::followFrame()
{
    if (!m_shownOnce)
        return;
    const QMargins frame = frameMargins();
    // A window manager keeps the frame of a window it has framed: no frame read
    // after one is a read while the window is being moved.
    if (frame.isNull() && !m_knownFrame.isNull())
        return;
    if (frame != m_knownFrame) {
        // The window manager has framed the window: the outer size asked for
        // includes that frame, so the client shrinks by it. Framing is part of
        // the first showing: the window is to be centred with the frame.
        if (m_outerSize.isValid())
            applyOuterSize(m_outerSize);
        m_centring = true;
        m_centringTries = centringTries; // a frame read while it is being built was no frame to centre with
    }
    // Until the framed window has been seen centred at its size, every move and
    // resize is checked: one asked for before the window manager reported an
    // earlier one goes out with the position and size Qt last heard of, and
    // can undo the centring.
    const QWindow *window = windowHandle();
    if (!m_centring || frame.isNull() || !window)
        return;
    const QSize outer = window->geometry().size().grownBy(frame);
    if (window->framePosition() == centredFramePosition() && (!m_outerSize.isValid() || outer == m_outerSize)) {
        m_centring = false;
    } else if (m_centringTries > 0) {
        --m_centringTries;
        // The size as well: a late report of an earlier size is Qt's size now.
        if (m_outerSize.isValid())
            applyOuterSize(m_outerSize);
        centreOnScreen();
    }
}

bool Form::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The window manager tells the frame it draws in a property of the window
    // (_NET_FRAME_EXTENTS), and no Qt event follows a change of it.
    constexpr quint8 xcbPropertyNotify = 28;
    if (eventType == "xcb_generic_event_t"
        && (static_cast<const quint8 *>(message)[0] & 0x7f) == xcbPropertyNotify)
        QTimer::singleShot(0, this, &Form::followFrame);
    return QWidget::nativeEvent(eventType, message, result);
}

bool Form::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowActivate:
        followFrame();
        break;
    default:
        break;
    }
    return handled;
}

void Form::closeEvent(QCloseEvent *event)
{
    if (m_closeHandler && !ErrorReport::guarded(m_closeHandler))
        event->ignore();
    else
        event->accept();
}
