#include "manual/ControlHold.h"

#include <algorithm>
#include <utility>

namespace quex {

void ControlHold::keepReachable(QWidget* control)
{
    reachable_ << control;
    control->setEnabled(true);
    if (held_)
        setHeld(true); // what shares its container is held around it
}

bool ControlHold::leadsToReachable(const QWidget* w) const
{
    return std::any_of(reachable_.cbegin(), reachable_.cend(),
                       [w](const QPointer<QWidget>& r) { return r && (r == w || w->isAncestorOf(r)); });
}

void ControlHold::holdAllBut(QWidget* parent)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || reachable_.contains(w))
            continue;
        if (leadsToReachable(w)) {
            holdAllBut(w); // the container stays enabled, everything else in it is held
        } else if (!w->testAttribute(Qt::WA_ForceDisabled)) {
            // Only what is enabled by itself is held, so giving the window back restores
            // exactly the controls the features had enabled.
            w->setEnabled(false);
            disabled_ << w;
        }
    }
}

void ControlHold::setHeld(bool held)
{
    held_ = held;
    if (held) {
        holdAllBut(&root_);
        return;
    }
    const QList<QPointer<QWidget>> disabled = std::exchange(disabled_, {});
    for (const QPointer<QWidget>& w : disabled)
        if (w)
            w->setEnabled(true);
}

} // namespace quex
