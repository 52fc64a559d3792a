#pragma once
// The small encoder window of the encoder auto set-up: titled "Encoder", one bold label on
// money green. It shows the set-up's result and closes itself 5000 ms later. The class keeps
// the name the window has in the tool's design (TForm4); the file says what it is.

#include "params/EncoderSetup.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quex {

class Clock;
class Timer;

class TForm4
    : public QWidget
    , public EncoderWindow
{
    Q_OBJECT
public:
    static constexpr int kShownMs = 5000;
    static constexpr int kWidth = 221;
    static constexpr int kHeight = 47;

    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    /// The clock of the window's own timer; without one the window stays until closed.
    void setClock(Clock& clock);
    QLabel* message() const { return message_; }

    /// Enables and shows the window with text and starts its 5000-ms timer.
    void showEncoderMessage(const QString& text) override;
    /// Runs when the timer has hidden the window.
    std::function<void()> onClosed;

private:
    void onTimer();

    QLabel* message_;
    std::unique_ptr<Timer> timer_;
};

} // namespace quex
