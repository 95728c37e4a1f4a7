#include "widgets/access/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <mutex>

namespace {

QAccessibleInterface *announcerAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Announcer") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

// Once for the program, before the first announcer is described.
void describeAnnouncersAsNotifications()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(announcerAccessible); });
}

} // namespace

void announce(QWidget *window, const QString &message)
{
    auto *announcer = window->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(window);
    announcer->say(message);
}

Announcer::Announcer(QWidget *window) : QWidget(window)
{
    describeAnnouncersAsNotifications();
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::say(const QString &message)
{
    if (!window()->isActiveWindow())
        return;
    m_pending = message;
    if (!m_queued) {
        m_queued = true;
        QTimer::singleShot(0, this, &Announcer::showPending);
    }
}

void Announcer::showPending()
{
    m_queued = false;
    hide();
    setAccessibleName(m_pending);
    show();
}
