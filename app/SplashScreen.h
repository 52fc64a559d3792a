#pragma once
// The background picture that covers the main window for four seconds after start (and again
// from the info menu). When its timer fires the picture goes behind everything and the views it
// covered come back.
//
// Only the compressed file is kept: the picture is decoded each time it is shown (a few
// milliseconds) and let go when it is hidden, as most of a session it is not seen and its
// pixels take more than a megabyte.

#include "base/Clock.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QLabel;
class QWidget;

namespace quex {

class SplashScreen : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    /// jpeg is the picture's file; empty or damaged, a plain background covers the window.
    SplashScreen(QWidget* parent, Clock& clock, QByteArray jpeg, std::function<void()> revealViews);

    /// Shows the picture above all controls and (re)starts the timer.
    void show();
    /// The timer's work, also run by the delayed read after a connection: picture away, views back.
    void finish();
    /// Shows or hides the picture alone, leaving the timer as it is (the connection covers the
    /// window with it while it talks to the drive).
    void setPictureVisible(bool visible);
    /// Stops the timer only (shutdown): the picture stays as it is.
    void stop() { timer_.stop(); }

    bool isShowing() const;
    bool isTimerRunning() const { return timer_.isActive(); }
    QLabel* picture() const { return picture_; }

private:
    void showPicture();
    void hidePicture();

    QByteArray jpeg_; ///< emptied when it turns out not to decode
    QLabel* picture_;
    Timer timer_;
    std::function<void()> revealViews_;
};

} // namespace quex
