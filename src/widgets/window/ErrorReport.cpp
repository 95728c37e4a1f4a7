#include "widgets/window/ErrorReport.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace ErrorReport {
namespace {

Presenter &presenter()
{
    static Presenter instance;
    return instance;
}

} // namespace

QString boxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void show(const QString &message)
{
    const QString title = QCoreApplication::applicationName();
    const QString text = boxText(message);
    if (presenter()) {
        presenter()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void setPresenter(Presenter p)
{
    presenter() = std::move(p);
}

void reportCurrentException()
{
    // Showing the box may itself fail (out of memory); nothing may escape here.
    try {
        try {
            throw;
        } catch (const std::exception &e) {
            show(QString::fromUtf8(e.what()));
        } catch (...) {
            show(QStringLiteral("Unbekannter Fehler"));
        }
    } catch (...) {}
}

} // namespace ErrorReport
