/*
 * Picks the stop keys out of the key presses of the objects it filters, runs the stop action and
 * swallows the key so that the watched object does not act on it.
 */
#include "app/StopKeys.h"

#include <QKeyEvent>

namespace quex {

StopKeys::StopKeys(std::function<void()> stop, std::function<bool(const QObject*)> escapeStops,
                   QObject* parent)
    : QObject(parent), stop_(std::move(stop)), escapeStops_(std::move(escapeStops))
{}

bool StopKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Without an escapeStops_ callback Esc passes through like other keys.
    const bool stopKey =
        key->key() == kStopKey || (key->key() == Qt::Key_Escape && escapeStops_ && escapeStops_(watched));
    if (!stopKey)
        return false;
    // Held down, the key repeats; one stop is enough.
    if (!key->isAutoRepeat() && stop_)
        stop_();
    return true;
}

} // namespace quex
