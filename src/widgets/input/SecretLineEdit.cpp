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
#include <QMouseEvent>

#include <limits>
#include <memory>

SecretLineEdit::SecretLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max()); // QLineEdit cuts at 32,767 otherwise
    // QLineEdit would put every selection on PRIMARY as plain text, from code
    // no subclass reaches: the keys and the click that select are this class's,
    // and a selection Qt puts there by any other way is marked once it stands there.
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
    } else if (event->matches(QKeySequence::Cut)) {
        cutSecret();
    } else if (event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine)) {
        // Ctrl+K and Ctrl+U of X11's keys: QLineEdit copies what they delete
        if (isReadOnly())
            return;
        const int from = event->matches(QKeySequence::DeleteEndOfLine) ? cursorPosition() : 0;
        setSelection(from, int(text().size()) - from);
        cutSecret();
    } else if (select(event)) {
        offerSelection();
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool SecretLineEdit::select(const QKeyEvent *event)
{
    // As QLineEdit moves with these keys, in the field's direction unless the
    // cursor moves visually.
    const bool ahead = cursorMoveStyle() == Qt::VisualMoveStyle || layoutDirection() == Qt::LeftToRight;
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::SelectNextChar))
        cursorForward(true, ahead ? 1 : -1);
    else if (event->matches(QKeySequence::SelectPreviousChar))
        cursorForward(true, ahead ? -1 : 1);
    else if (event->matches(QKeySequence::SelectNextWord))
        leftToRight ? cursorWordForward(true) : cursorWordBackward(true);
    else if (event->matches(QKeySequence::SelectPreviousWord))
        leftToRight ? cursorWordBackward(true) : cursorWordForward(true);
    else if (event->matches(QKeySequence::SelectStartOfLine) || event->matches(QKeySequence::SelectStartOfBlock))
        home(true);
    else if (event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectEndOfBlock))
        end(true);
    else
        return false;
    return true;
}

void SecretLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // QLineEdit's release would put what the mouse selected on PRIMARY as plain
    // text; that release does nothing else here (no drag, and no input panel
    // for a click that selected).
    if (event->button() == Qt::LeftButton && hasSelectedText() && !dragEnabled()) {
        offerSelection();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SecretLineEdit::offerSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setMimeData(secretMimeData(selectedText()), QClipboard::Selection);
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
