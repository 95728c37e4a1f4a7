#pragma once

#include "widgets/access/SpinValue.h"

#include <QAccessibleWidget>
#include <QPointer>

class QLineEdit;

// What assistive technology reads of a single-line entry field.
//
// Qt's own description of a QLineEdit reports the text attributes of every
// offset as an empty run (it starts and ends at the offset). A screen reader
// that joins the runs into the stretch of text it speaks then stops one
// character short ("ikijohe" of "ikijohec") and says nothing of a field
// holding one digit. Here one run spans the whole text.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit FieldAccessible(QLineEdit *field, QAccessible::Role role = QAccessible::EditableText);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    QLineEdit *field() const;

private:
    // The text as a screen reader may know it: none of a field that hides what is typed.
    bool textIsShown() const;
};

// A field bound to a spin button is a spin button to assistive technology:
// its value and range are the spin button's, and its text stays editable.
class SpinFieldAccessible : public FieldAccessible, public QAccessibleValueInterface
{
public:
    // spin: the object that value belongs to, which may end before the field.
    SpinFieldAccessible(QLineEdit *field, QObject *spin, SpinValue *value);

    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    SpinValue *spinValue() const;

    QPointer<QObject> m_spin; // the field may outlive it while the window is torn down
    SpinValue *m_value;
};

// Puts the description in the place of Qt's own for the field it describes,
// for the field's lifetime. Qt asks its own factory for its widgets before
// any factory a program installs, so an installed factory never sees a QLineEdit.
void describeField(QLineEdit *field);
void describeSpinField(QLineEdit *field, QObject *spin, SpinValue *value);
