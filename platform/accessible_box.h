// SPDX-License-Identifier: MIT
#pragma once

// What assistive technology reads of one of the program's entry boxes: its name, its text and
// caret, and the text's attributes as one run over the whole text, so that a screen reader
// that reads a text run by run reads the whole of it. Qt's own line edit answers every
// attribute request with an empty run, and a screen reader then reads nothing of what the box
// holds. A read-only box is read-only only: it cannot be edited through assistive technology
// and does not say that it can.

#include <QAccessibleWidget>

class QLineEdit;

namespace platform {

class AccessibleBox final : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit AccessibleBox(QLineEdit* box);

    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text, read by assistive technology.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    // "", with *startOffset = 0 and *endOffset = the length: the whole text is one run.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // The text, changed by assistive technology; only in a box that the user may edit.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* Box() const;
};

}  // namespace platform
