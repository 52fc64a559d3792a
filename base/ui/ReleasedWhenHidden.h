#pragma once
// A window that is opened now and then and closed again (the manual window, the live plot, the
// traffic monitor, the search result) lets go of its backing store's pixels once it is hidden:
// width × height × 4 bytes, a megabyte and more for each of these (shared memory with the X
// server), which Qt would otherwise keep for the rest of the session. When the window is shown
// again Qt sizes the store to the window and paints it whole, as for any first show; the widgets
// and their contents are not touched.

#include <QBackingStore>
#include <QHideEvent>
#include <QMetaObject>
#include <QWidget>

namespace quex {

template <class Window>
class ReleasedWhenHidden : public Window
{
public:
    using Window::Window;

protected:
    void hideEvent(QHideEvent* event) override
    {
        Window::hideEvent(event);
        // A window the window system hid (minimised) comes back by itself, with its pixels.
        if (event->spontaneous())
            return;
        // Once the hide has run its course; a window shown again meanwhile keeps everything.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QBackingStore* store = this->backingStore(); store && !this->isVisible())
                    store->resize(QSize(0, 0));
            },
            Qt::QueuedConnection);
    }
};

} // namespace quex
