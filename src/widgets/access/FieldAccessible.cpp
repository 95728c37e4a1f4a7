#include "widgets/access/FieldAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

FieldAccessible::FieldAccessible(QLineEdit *field, QAccessible::Role role) : QAccessibleWidget(field, role) {}

QLineEdit *FieldAccessible::field() const
{
    return static_cast<QLineEdit *>(widget());
}

bool FieldAccessible::textIsShown() const
{
    return field()->echoMode() == QLineEdit::Normal;
}

void *FieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString FieldAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value && textIsShown())
        return field()->text();
    return QAccessibleWidget::text(type);
}

void FieldAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        field()->setText(text);
    else
        QAccessibleWidget::setText(type, text);
}

QAccessible::State FieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !field()->isReadOnly();
    state.passwordEdit = !textIsShown();
    state.selectableText = true;
    return state;
}

void FieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int FieldAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void FieldAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void FieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void FieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int FieldAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void FieldAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString FieldAccessible::text(int startOffset, int endOffset) const
{
    if (!textIsShown() || startOffset > endOffset)
        return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

// An offset of -2 asks for the caret, as AT-SPI's clients use it.
QString FieldAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    if (!textIsShown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                      startOffset, endOffset);
}

QString FieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    if (!textIsShown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                     startOffset, endOffset);
}

QString FieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                      int *endOffset) const
{
    if (!textIsShown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, boundaryType, startOffset,
                                                  endOffset);
}

int FieldAccessible::characterCount() const
{
    return int(field()->text().size());
}

// Measured from the caret, which the field places with its scrolling and
// alignment: the middle of the caret's rectangle is the caret's line.
QRect FieldAccessible::characterRect(int offset) const
{
    const QString shown = text(0, characterCount());
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(field()->font());
    const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursor = field()->cursorPosition();
    const int left = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
        - metrics.horizontalAdvance(shown.left(cursor));
    const QRect character(left, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
    return character.translated(field()->mapToGlobal(QPoint(0, 0)));
}

int FieldAccessible::offsetAtPoint(const QPoint &point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void FieldAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

// The field has no attributes, so the run of any offset is the whole text.
QString FieldAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void FieldAccessible::deleteText(int startOffset, int endOffset)
{
    field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
}

void FieldAccessible::insertText(int offset, const QString &text)
{
    field()->setText(field()->text().insert(offset, text));
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
}

SpinFieldAccessible::SpinFieldAccessible(QLineEdit *field, QObject *spin, SpinValue *value)
    : FieldAccessible(field, QAccessible::SpinBox), m_spin(spin), m_value(value)
{}

SpinValue *SpinFieldAccessible::spinValue() const
{
    return m_spin ? m_value : nullptr;
}

void *SpinFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return FieldAccessible::interface_cast(type);
}

QVariant SpinFieldAccessible::currentValue() const
{
    const SpinValue *value = spinValue();
    return value ? QVariant(value->currentValue()) : QVariant();
}

// Within the range first: the spin button would read a larger number by its low 16 bits.
void SpinFieldAccessible::setCurrentValue(const QVariant &value)
{
    if (SpinValue *spin = spinValue())
        spin->setCurrentValue(qBound(spin->minimumValue(), value.toInt(), spin->maximumValue()));
}

QVariant SpinFieldAccessible::maximumValue() const
{
    const SpinValue *value = spinValue();
    return value ? QVariant(value->maximumValue()) : QVariant();
}

QVariant SpinFieldAccessible::minimumValue() const
{
    const SpinValue *value = spinValue();
    return value ? QVariant(value->minimumValue()) : QVariant();
}

QVariant SpinFieldAccessible::minimumStepSize() const
{
    return 1;
}

namespace {

void replaceDescription(QAccessibleInterface *description)
{
    // Asking creates Qt's own description when there is none yet; either way
    // it goes, and the new one takes the object's place in the cache.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(description->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(description);
}

} // namespace

void describeField(QLineEdit *field)
{
    replaceDescription(new FieldAccessible(field));
}

void describeSpinField(QLineEdit *field, QObject *spin, SpinValue *value)
{
    replaceDescription(new SpinFieldAccessible(field, spin, value));
}
