#include "platform/Form.h"

#include "platform/ClientAreaLayout.h"
#include "platform/ErrorReport.h"
#include "platform/SpinButton.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

Form::Form(QWidget *parent) : QWidget(parent), m_clientArea(new ClientAreaLayout(this))
{
}

QMargins Form::frameMargins() const
{
    // Known only once a window manager has framed the window; none before.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

int Form::outerWidth() const
{
    return frameGeometry().width();
}

int Form::outerHeight() const
{
    return frameGeometry().height();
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
    m_defaultButton = button;
    button->setDefault(true);
}

void Form::setActiveControl(QWidget *control)
{
    m_activeControl = control;
}

void Form::setCloseHandler(std::function<void()> handler)
{
    m_closeHandler = std::move(handler);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        firstShowing();
    }
}

void Form::firstShowing()
{
    // The spin buttons write their positions into their fields in the order
    // in which they were made; the fields' handlers then size the window.
    for (SpinButton *spin : findChildren<SpinButton *>())
        ErrorReport::guarded([spin] { spin->realize(); });
    centreOnScreen();
    m_centreWithFrame = true;
    activateWindow();
    if (m_activeControl) {
        m_activeControl->setFocus(Qt::TabFocusReason);
        if (auto *field = qobject_cast<QLineEdit *>(m_activeControl))
            field->selectAll();
    }
}

void Form::centreOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->geometry();
    const QSize outer = frameGeometry().size();
    move(area.left() + qMax(0, (area.width() - outer.width()) / 2),
         area.top() + qMax(0, (area.height() - outer.height()) / 2));
}

void Form::followFrame()
{
    if (!m_shownOnce || frameMargins() == m_knownFrame)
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

void Form::keyPressEvent(QKeyEvent *event)
{
    // Enter reaches the window only where the focused control has no use for it
    // (the list keeps it for a new line); then it presses the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (enter && modifiers == Qt::NoModifier && m_defaultButton && m_defaultButton->isEnabled()) {
        m_defaultButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (m_closeHandler && !ErrorReport::guarded(m_closeHandler))
        event->ignore();
    else
        event->accept();
}
