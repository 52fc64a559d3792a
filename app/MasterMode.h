#pragma once
// Master mode: the drive at address 200 runs the bus and the program only relays (the
// receive dispatcher sends every chunk back while Mastermodus is set). "ON" and "OFF" write
// their commands straight to the port, past the send queue.

#include "base/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace quex {

class LinkContext;
class ReceiveDispatcher;

class MasterMode : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 300;

    struct Controls
    {
        QAction* on = nullptr;
        QAction* off = nullptr;
        QLabel* notice = nullptr; // "Master running"
        QList<QPointer<QAction>> actions; // menu items disabled while master mode runs
        QList<QPointer<QMenu>> menus;
        QList<QPointer<QWidget>> widgets;
        /// The buttons of other features that master mode disables (program and parameter
        /// buttons, the parameter editor's "OK").
        std::function<void(bool enabled)> setFeatureControlsEnabled;
        std::function<void()> hideManualWindow;
        /// "RS232 Start" is showing: the poll stays off after "OFF".
        std::function<bool()> rs232Stopped;
    };

    MasterMode(LinkContext& ctx, ReceiveDispatcher& dispatcher, Controls controls, QObject* parent = nullptr);

    void on();
    void off();
    /// Start-up initialisation: "ON" shown, "OFF" hidden, notice hidden (Mastermodus is
    /// cleared with the link's data).
    void resetWorkingData();

    bool blinking() const { return blink_.isActive(); }

private:
    void setControlsEnabled(bool enabled);
    void blinkStep();
    void setNoticeShown(bool shown);

    LinkContext& ctx_;
    ReceiveDispatcher& dispatcher_;
    Controls c_;
    Timer blink_;
    bool aqua_ = true;
    bool engaged_ = false;
};

} // namespace quex
