#pragma once
// The small encoder window shown during the encoder auto set-up: titled "Encoder", one bold
// label on money green. Its behaviour comes with the encoder set-up.

#include <QWidget>

class QLabel;

namespace quex {

class TForm4 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    QLabel* message() const { return message_; }

private:
    QLabel* message_;
};

} // namespace quex
