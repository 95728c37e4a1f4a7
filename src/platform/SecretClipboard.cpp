#include "platform/SecretClipboard.h"

#include "platform/ClipboardHistory.h"
#include "platform/ErrorReport.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QWindow>

namespace {

void putOnClipboard(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    keepOutOfClipboardHistory(data);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

bool focusSeen = false; // a window of the program has had the focus

// The last copy made before any window of the program had the focus. It is
// made again at the first focus, which most compositors accept; a compositor
// that wants the serial of an input event (wlroots) takes it only at the
// first key or button press after that, so it is made once more then, unless
// another program has taken the clipboard in between.
class EarlyCopy : public QObject
{
public:
    explicit EarlyCopy(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            ErrorReport::guarded([this, window] {
                if (!window || m_focused)
                    return;
                m_focused = true;
                focusSeen = true;
                putOnClipboard(m_text);
                qApp->installEventFilter(this);
            });
        });
    }

    void setText(const QString &text) { m_text = text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
            ErrorReport::guarded([this] {
                qApp->removeEventFilter(this);
                if (QGuiApplication::clipboard()->ownsClipboard())
                    putOnClipboard(m_text);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_text;
    bool m_focused = false;
};

QPointer<EarlyCopy> &earlyCopy()
{
    static QPointer<EarlyCopy> copy;
    return copy;
}

} // namespace

void copyFieldAsSecret(QLineEdit *field)
{
    field->selectAll();
    const QString text = field->selectedText();
    putOnClipboard(text);
    if (QGuiApplication::focusWindow()) {
        focusSeen = true;
        delete earlyCopy(); // a copy made with the focus takes at once; an earlier one is out of date
        return;
    }
    if (focusSeen)
        return;
    if (!earlyCopy())
        earlyCopy() = new EarlyCopy(qApp);
    earlyCopy()->setText(text);
}
