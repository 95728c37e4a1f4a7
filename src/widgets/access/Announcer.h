#pragma once

#include <QString>
#include <QWidget>

// Tells a screen reader what has just happened away from the focus: a new
// sample, a password made and copied. Orca speaks a notification at the moment
// it shows, so each message is a notification of the window, shown anew. It
// has no size and draws nothing.
//
// A message waits for the event loop, so that the screen reader first hears
// what the focused control says of itself (its new value, its check state);
// of several messages before that, only the last is spoken. Nothing is said
// while the window is not the active one, its first showing included.
void announce(QWidget *window, const QString &message);

class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    void say(const QString &message);

private:
    void showPending();

    QString m_pending;
    bool m_queued = false;
};
