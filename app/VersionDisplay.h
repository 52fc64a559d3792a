#pragma once
// "QUEX Firmware Version": the version label takes the place of the baud-rate and address
// labels for four seconds. The label's text comes from the drive's version answer.

#include "base/Clock.h"

#include <QObject>

#include <functional>

class QLabel;
class QWidget;

namespace quex {

class LinkContext;

class VersionDisplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 4000;

    struct Controls
    {
        QLabel* baudLabel = nullptr;
        QLabel* addressLabel = nullptr;
        QWidget* addressBox = nullptr;
        QWidget* addressPrompt = nullptr;
        /// The terminal holds the poll (input focus or "RS232 Stop").
        std::function<bool()> pollHeldByTerminal;
    };

    /// The label is created on parent (the main window's client area), at the top right.
    VersionDisplay(QWidget* parent, LinkContext& ctx, Controls controls);

    QLabel* label() const { return label_; }
    bool isTimerRunning() const { return timer_.isActive(); }

    /// From the version answer: the text the label shows.
    void setVersionText(const QString& text);
    /// The menu item.
    void show();

private:
    void timeUp();

    LinkContext& ctx_;
    Controls c_;
    QLabel* label_;
    Timer timer_;
};

} // namespace quex
