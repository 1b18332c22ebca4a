// SPDX-License-Identifier: MIT
#include "platform/accessible_box.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace platform {

AccessibleBox::AccessibleBox(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

QLineEdit* AccessibleBox::Box() const {
    // The constructor accepts nothing but a QLineEdit, so the static cast holds.
    return static_cast<QLineEdit*>(widget());
}

QString AccessibleBox::text(QAccessible::Text kind) const {
    // The box's content is its Value; the name, description and other kinds come from the plain
    // widget.
    if (kind == QAccessible::Value) return Box()->text();
    return QAccessibleWidget::text(kind);
}

void AccessibleBox::setText(QAccessible::Text kind, const QString& text) {
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    // QLineEdit::setText also changes a read-only box, so the check has to be made here.
    if (!Box()->isReadOnly()) Box()->setText(text);
}

QAccessible::State AccessibleBox::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Box()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

void* AccessibleBox::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // The base class knows neither text interface, so both are handed out here. Each cast picks
    // the matching base subobject, which the caller needs because the pointer travels as void*.
    if (type == QAccessible::EditableTextInterface && !Box()->isReadOnly()) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// Both offsets are zeroed first, so a caller gets an empty range when nothing is selected or the
// index is not 0.
void AccessibleBox::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Box()->hasSelectedText()) return;
    *startOffset = Box()->selectionStart();
    *endOffset = Box()->selectionEnd();
}

int AccessibleBox::selectionCount() const {
    return Box()->hasSelectedText() ? 1 : 0;
}

void AccessibleBox::addSelection(int startOffset, int endOffset) {
    // A line edit holds one selection, so adding one replaces the one before it.
    setSelection(0, startOffset, endOffset);
}

void AccessibleBox::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) Box()->deselect();
}

void AccessibleBox::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit takes a start and a length, not two offsets: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0) Box()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleBox::cursorPosition() const {
    return Box()->cursorPosition();
}

void AccessibleBox::setCursorPosition(int position) {
    Box()->setCursorPosition(position);
}

QString AccessibleBox::text(int startOffset, int endOffset) const {
    const QString content = Box()->text();
    const int start = std::clamp(startOffset, 0, static_cast<int>(content.size()));
    // A negative end means the end of the text: for "hello", 1 to -1 gives "ello". An end before
    // the start is raised to it, so 3 to 1 gives an empty string.
    const int end = endOffset < 0 ? static_cast<int>(content.size())
                                  : std::clamp(endOffset, start, static_cast<int>(content.size()));
    return content.mid(start, end - start);
}

int AccessibleBox::characterCount() const {
    return static_cast<int>(Box()->text().size());
}

QRect AccessibleBox::characterRect(int offset) const {
    const QString content = Box()->text();
    if (offset < 0 || offset >= content.size()) return {};
    // The caret's rectangle is where the text stands now, scrolled or not; a character stands
    // as far from the caret as the text between them is wide.
    const QRect caret = Box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(Box()->font());
    // With the caret at 5 and offset 2, this adds the width of the first two characters and takes
    // off that of the first five, landing left of the caret.
    const int left = caret.left() + metrics.horizontalAdvance(content.left(offset)) -
                     metrics.horizontalAdvance(content.left(Box()->cursorPosition()));
    const QRect place(left, caret.top(), metrics.horizontalAdvance(content.mid(offset, 1)),
                      caret.height());
    return {Box()->mapToGlobal(place.topLeft()), place.size()};
}

int AccessibleBox::offsetAtPoint(const QPoint& point) const {
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

void AccessibleBox::scrollToSubstring(int startIndex, int /*endIndex*/) {
    // Moving the caret makes the line edit scroll to it, so the caret stays at startIndex
    // afterwards.
    Box()->setCursorPosition(startIndex);
}

QString AccessibleBox::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    // Every character of a box has the box's one font and colour.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleBox::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void AccessibleBox::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void AccessibleBox::replaceText(int startOffset, int endOffset, const QString& text) {
    // Deleting and inserting come through here too, so this one check guards all three edits.
    if (Box()->isReadOnly()) return;
    QString content = Box()->text();
    const int start = std::clamp(startOffset, 0, static_cast<int>(content.size()));
    // Unlike in text(), a negative end is raised to the start and so removes nothing.
    const int end = std::clamp(endOffset, start, static_cast<int>(content.size()));
    content.replace(start, end - start, text);
    Box()->setText(content);
    // setText leaves the caret at the end, so it is put back behind the new text: replacing 1 to 3
    // of "abcd" with "X" gives "aXd" and caret 2.
    Box()->setCursorPosition(start + static_cast<int>(text.size()));
}

}  // namespace platform
