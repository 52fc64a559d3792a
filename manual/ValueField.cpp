/*
 * Lets QLineEdit handle a key or a focus change first and then emits the field's number, so slots
 * find the text already up to date.
 */
#include "manual/ValueField.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace quex {

ValueField::ValueField(int number, QWidget* parent) : QLineEdit(parent), number_(number)
{
    setText(QStringLiteral("0"));
}

void ValueField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed(number_);
}

void ValueField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    // Opening a popup such as the context menu does not count as leaving the field.
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
        emit focusLost(number_);
}

} // namespace quex
