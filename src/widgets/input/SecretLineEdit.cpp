#include "widgets/input/SecretLineEdit.h"

#include "secrets/SecretMimeData.h"
#include "widgets/input/SecretClipboard.h"
#include "widgets/window/ErrorReport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <limits>
#include <memory>

SecretLineEdit::SecretLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max()); // QLineEdit cuts at 32,767 otherwise
    // QLineEdit puts a selection on PRIMARY as plain text, from code that no
    // subclass reaches; it is marked as soon as it stands there.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Selection)
            markSelection();
    });
}

void SecretLineEdit::copySecret()
{
    if (hasSelectedText())
        SecretClipboard::instance().copy(selectedText());
}

void SecretLineEdit::cutSecret()
{
    if (!hasSelectedText() || isReadOnly())
        return;
    copySecret();
    del();
}

void SecretLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySecret();
        event->accept();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSecret();
        event->accept();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void SecretLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // QLineEdit's entries have no names: each is known by its caption, which
    // is Qt's own text (in its translation) before the shortcut.
    const auto reroute = [&](const char *caption, void (SecretLineEdit::*copy)()) {
        const QString text = QLineEdit::tr(caption);
        for (QAction *action : menu->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) != text)
                continue;
            action->disconnect(this);
            connect(action, &QAction::triggered, this,
                    [this, copy] { ErrorReport::guarded([this, copy] { (this->*copy)(); }); });
        }
    };
    reroute("&Copy", &SecretLineEdit::copySecret);
    reroute("Cu&t", &SecretLineEdit::cutSecret);
    menu->exec(event->globalPos());
}

void SecretLineEdit::markSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsSelection() || !hasSelectedText())
        return;
    const QMimeData *data = clipboard->mimeData(QClipboard::Selection);
    if (!data || isSecretMimeData(*data) || data->text() != selectedText())
        return;
    clipboard->setMimeData(secretMimeData(selectedText()), QClipboard::Selection);
}
