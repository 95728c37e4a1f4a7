#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application's report of failures. Every event handler runs under it,
// so no exception ever crosses Qt's event dispatch: a failure ends the handler,
// shows its message in the error box, and the program goes on.
namespace ErrorReport {

// The box's text: a "." is added when the last character sorts after ".".
QString boxText(const QString &message);

// Shows the error box (title: the application's name, error icon, one OK).
void show(const QString &message);

// Tests answer the box through this instead of a modal dialog; an empty
// function restores the box.
using Presenter = std::function<void(const QString &title, const QString &text)>;
void setPresenter(Presenter presenter);

void reportCurrentException();

// Runs a handler; returns false when it failed and the failure was reported.
template <typename Handler>
bool guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace ErrorReport
