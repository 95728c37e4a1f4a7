#include "widgets/input/AltKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class AltKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // AltGr reaches Qt as its own modifier, so characters typed with it stay.
            if (key->modifiers().testFlag(Qt::AltModifier) && !text.isEmpty() && text.front().isPrint())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepAltKeysFromTyping(QWidget *root)
{
    auto *filter = new AltKeyFilter(root);
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        field->installEventFilter(filter);
    for (QPlainTextEdit *field : root->findChildren<QPlainTextEdit *>())
        field->installEventFilter(filter);
}
