#include "widgets/input/SecretTextEdit.h"

#include "secrets/SecretMimeData.h"

#include <QTextCursor>

SecretTextEdit::SecretTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
}

QMimeData *SecretTextEdit::createMimeDataFromSelection() const
{
    // The plain text that QPlainTextEdit itself would copy: line feeds for the
    // selection's paragraph and line separators, blanks for no-break spaces.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'))
        .replace(QChar::Nbsp, QLatin1Char(' '));
    return secretMimeData(text);
}
