#include "widgets/input/DefaultButtonKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

bool isPlainEnter(const QKeyEvent *key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return enter && modifiers == Qt::NoModifier;
}

bool keepsEnter(const QWidget *control)
{
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return !text->isReadOnly();
    return false;
}

// An application filter sees a key press before the widget it is sent to
// and before any filter of that widget's own.
class DefaultButtonKey : public QObject
{
public:
    DefaultButtonKey(QWidget *window, QPushButton *button) : QObject(window), m_window(window), m_button(button)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Only where the press is first delivered: the window's focused control,
        // or the window itself when nothing in it has the focus. A press that a
        // control ignored and that travels on to its parents is left alone.
        QWidget *focused = m_window->focusWidget();
        if (watched != (focused ? focused : m_window))
            return false;
        if (!isPlainEnter(static_cast<QKeyEvent *>(event)) || keepsEnter(focused))
            return false;
        if (!m_button || !m_button->isEnabled())
            return false;
        m_button->click();
        return true;
    }

private:
    QWidget *m_window;
    QPointer<QPushButton> m_button;
};

} // namespace

void pressOnEnter(QWidget *window, QPushButton *button)
{
    new DefaultButtonKey(window, button);
}
