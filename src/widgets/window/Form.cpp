#include "widgets/window/Form.h"

#include "widgets/input/AltKeyFilter.h"
#include "widgets/input/DefaultButtonKey.h"
#include "widgets/window/ClientAreaLayout.h"
#include "widgets/window/ErrorReport.h"
#include "widgets/window/ExpectedFrame.h"
#include "widgets/window/FrameChangeNotice.h"
#include "widgets/window/MeasuredFrame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Qt describes a plain top-level widget as a client area ("filler" to AT-SPI);
// a screen reader announces a window by its title only when told it is one.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Form") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// Once for the program, before the first window is described.
void describeFormsAsWindows()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(formAccessible); });
}

// A frame in the screen's own pixels as Qt gives it in the window's: each side
// divided by the ratio and rounded, so that a frame said before the window is
// framed reads the same as the one Qt then reports.
QMargins inWindowPixels(QMargins pixels, qreal ratio)
{
    const qreal scale = qreal(1) / ratio;
    return {qRound(pixels.left() * scale), qRound(pixels.top() * scale), qRound(pixels.right() * scale),
            qRound(pixels.bottom() * scale)};
}

// The window's coordinate for an offset in the screen's own pixels: Qt places
// a coordinate c at round(c * ratio). The nearest that is not less than least,
// so that the title bar stays on the screen.
int inWindowPixels(int pixels, qreal ratio, int least)
{
    const int below = int(std::floor(pixels / ratio));
    int best = below + 1;
    for (const int candidate : {below, below + 1}) {
        const int placed = qRound(candidate * ratio);
        if (placed >= least && std::abs(placed - pixels) < std::abs(qRound(best * ratio) - pixels))
            best = candidate;
    }
    while (qRound(best * ratio) < least)
        ++best;
    return best;
}

} // namespace

Form::Form(QWidget *parent) : QWidget(parent), m_clientArea(new ClientAreaLayout(this))
{
    describeFormsAsWindows();
}

QMargins Form::frameMargins() const
{
    // Asked of the platform window each time: QWidget's own frame geometry is only
    // refreshed when the window moves. Before the window manager has framed the
    // window, the frame it said it will draw, if it did; a frame still being
    // built can read as negative.
    const QWindow *window = windowHandle();
    if (!window)
        return {};
    const QMargins m = measuredFrame(window);
    if (m.isNull())
        return m_expectedFrame;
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
    m_givingBack = GivingBack::No;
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
    // The window is not mapped yet. With the frame known now, it goes out at its
    // outer size and centred, and the window manager places it there as it maps
    // it: a move after the map can cross the window manager's own reports.
    const std::optional<QMargins> frame = expectedFrame(windowHandle());
    if (frame) {
        m_expectedScreenFrame = *frame;
        m_expectedFrame = inWindowPixels(*frame, pixelRatio());
        if (m_outerSize.isValid())
            applyOuterSize(m_outerSize);
    }
    if (m_firstShowingHandler)
        m_firstShowingHandler();
    centreOnScreen();
    m_centreWithFrame = !frame; // without it, once more when the window is framed
    activateWindow();
    if (m_activeControl) {
        m_activeControl->setFocus(Qt::TabFocusReason);
        if (auto *field = qobject_cast<QLineEdit *>(m_activeControl))
            field->selectAll();
    }
}

qreal Form::pixelRatio() const
{
    if (const QWindow *window = windowHandle())
        return window->devicePixelRatio();
    return devicePixelRatioF();
}

// In the screen's own pixels where the window manager said which frame it
// will draw: on a scaled screen a window pixel is several, and that frame is
// not scaled. Otherwise by the frame as the platform reports it, in the
// window's pixels.
void Form::centreOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const bool inScreenPixels = !m_expectedScreenFrame.isNull();
    const qreal ratio = inScreenPixels ? pixelRatio() : 1.0;
    const QMargins frame = inScreenPixels ? m_expectedScreenFrame : frameMargins();
    // Qt keeps a screen's top-left corner where it is and scales its size.
    const QRect area = s->geometry();
    const QSize screenSize = area.size() * ratio;
    const QSize outer =
        QSize(width(), height()) * ratio + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int left = qMax(0, (screenSize.width() - outer.width()) / 2) + frame.left();
    const int top = qMax(0, (screenSize.height() - outer.height()) / 2) + frame.top();
    // Placed by the client area, so that Qt's own idea of the frame does not matter.
    setGeometry(area.left() + inWindowPixels(left, ratio, frame.left()),
                area.top() + inWindowPixels(top, ratio, frame.top()), width(), height());
}

void Form::followFrame()
{
    // Once the window manager has framed the window, its own report counts,
    // also when it later draws no frame at all.
    if (const QWindow *window = windowHandle(); window && !measuredFrame(window).isNull()) {
        m_expectedFrame = {};
        m_expectedScreenFrame = {};
    }
    if (m_givingBack != GivingBack::No) {
        // The frame of the maximised window, until the window manager has given
        // the window back: a size taken from it would undo the giving back.
        if (frameMargins() != m_knownFrame)
            m_givingBack = GivingBack::MaximisedFrameSeen;
        else if (m_givingBack == GivingBack::MaximisedFrameSeen)
            m_givingBack = GivingBack::No;
        return;
    }
    if (!m_shownOnce || frameMargins() == m_knownFrame || isMaximisedOrFullScreen())
        return;
    // The window manager has framed the window: the outer size asked for
    // includes that frame, so the client shrinks by it.
    if (m_outerSize.isValid())
        applyOuterSize(m_outerSize);
    if (m_centreWithFrame) {
        m_centreWithFrame = false;
        centreOnScreen();
    }
}

// The window has no maximise button, and its sizes are the rules': a window
// manager that maximises it all the same (a double-click on the title, its own
// button, a tool) is told to give it back, and puts it where it was, at its size.
bool Form::isMaximisedOrFullScreen() const
{
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximisedOrFullScreen()) {
        m_givingBack = GivingBack::Asked;
        QTimer::singleShot(0, this, [this] {
            if (isMaximisedOrFullScreen())
                setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        });
    }
}

bool Form::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (isFrameChangeNotice(eventType, message))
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
