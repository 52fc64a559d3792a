#pragma once
// Holding a window while a notice or a long exchange runs: every control is disabled but those
// kept reachable (a "Stop"), and giving the window back enables exactly what was held. The
// manual window and the main window both hold themselves this way.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace quex {

class ControlHold
{
public:
    explicit ControlHold(QWidget& root) : root_(root) {}

    /// A control that stays usable while the window is held.
    void keepReachable(QWidget* control);
    /// Holds the window (every control but the reachable ones) or gives it back. Holding again
    /// also holds the controls made since.
    void setHeld(bool held);
    bool held() const { return held_; }

private:
    bool leadsToReachable(const QWidget* w) const;
    void holdAllBut(QWidget* parent);

    QWidget& root_;
    bool held_ = false;
    QList<QPointer<QWidget>> disabled_; // what holding disabled
    QList<QPointer<QWidget>> reachable_;
};

} // namespace quex
