#pragma once
// One value field of the manual window: a line edit that reports the Enter key and the loss of
// focus to another control of its own window. Losing focus because the whole window was
// deactivated is not reported here: the window's deactivation commits the field itself.

#include <QLineEdit>

namespace quex {

class ValueField : public QLineEdit
{
    Q_OBJECT
public:
    ValueField(int number, QWidget* parent);
    int number() const { return number_; }

signals:
    void enterPressed(int number);
    void focusLost(int number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int number_;
};

} // namespace quex
