#include "widgets/look/PaletteFollower.h"

#include "widgets/window/ErrorReport.h"

#include <QEvent>
#include <QWidget>

namespace {

class PaletteFollower : public QObject
{
public:
    PaletteFollower(QWidget *widget, std::function<void()> apply) : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
        run();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the change before the widget and its parents have
        // taken up the new palette, and one switch of the desktop sends
        // several changes: apply once, when they are all through.
        const bool change = event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
        if (change && !m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(this, &PaletteFollower::run, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        m_pending = false;
        ErrorReport::guarded(m_apply);
    }

    std::function<void()> m_apply;
    bool m_pending = false;
};

} // namespace

void followPalette(QWidget *widget, std::function<void()> apply)
{
    new PaletteFollower(widget, std::move(apply));
}
