/*
 * Connects to an X server, asks it to report changes among the root window's children, and returns
 * the title of the first newly mapped window that fits a process id. connect() has to succeed
 * first, because the wait returns nothing at once without a connection. Built without
 * QUEX_BENCH_XCB, both calls are stubs that fail at once, so callers need no conditional code.
 */
#include "bench/XMapWatch.h"

#include <QElapsedTimer>
#include <QThread>

#if QUEX_BENCH_XCB
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#endif

namespace quexbench {

#if QUEX_BENCH_XCB

struct XMapWatch::Connection
{
    xcb_connection_t* xcb = nullptr;

    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
    xcb_atom_t atom(const char* name)
    {
        // The zero lets the server create an atom it does not have yet. The reply is malloc
        // memory, so it is freed here.
        auto* r = xcb_intern_atom_reply(
            xcb, xcb_intern_atom(xcb, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        // The length counts 32-bit units, so at most 4096 bytes come back; a property of another
        // type yields an empty value.
        auto* r = xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, w, property, type, 0, 1024), nullptr);
        QByteArray value;
        if (r)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r));
        std::free(r);
        return value;
    }
    std::optional<quint32> cardinal(xcb_window_t w, xcb_atom_t a)
    {
        const QByteArray v = property(w, a, XCB_ATOM_CARDINAL);
        if (v.size() < 4)
            return std::nullopt;
        quint32 n = 0;
        std::memcpy(&n, v.constData(), 4);
        return n;
    }
    QString title(xcb_window_t w)
    {
        const QByteArray utf8 = property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return utf8.isEmpty() ? QString::fromLatin1(property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                              : QString::fromUtf8(utf8);
    }
};

XMapWatch::XMapWatch() = default;
XMapWatch::~XMapWatch() = default;

bool XMapWatch::connect(const QString& display)
{
    // Allows for a server that is still starting: 200 tries with 25 ms between them last about
    // five seconds. xcb_connect returns an object even on failure, so a failed one is disconnected
    // too.
    for (int i = 0; i < 200; ++i) {
        xcb_connection_t* xcb = xcb_connect(display.toLatin1().constData(), nullptr);
        if (!xcb_connection_has_error(xcb)) {
            c_ = std::make_unique<Connection>();
            c_->xcb = xcb;
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
            const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(xcb, screen->root, XCB_CW_EVENT_MASK, &mask);
            // Requests are buffered; without the flush the server might not learn of the event
            // mask before windows appear.
            xcb_flush(xcb);
            return true;
        }
        xcb_disconnect(xcb);
        QThread::msleep(25);
    }
    return false;
}

std::optional<QString> XMapWatch::waitForMappedWindow(qint64 pid, int timeoutMs)
{
    if (!c_)
        return std::nullopt;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_->xcb)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(ev, &std::free);
            // The top bit only marks events sent by another client, so it is masked off.
            if ((ev->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(ev)->window;
            const std::optional<quint32> owner = c_->cardinal(w, c_->atom("_NET_WM_PID"));
            if (!owner || *owner == static_cast<quint32>(pid))
                return c_->title(w);
        }
        // Sleeps at most 5 ms, so that the time limit is checked again even when no event comes.
        pollfd p{xcb_get_file_descriptor(c_->xcb), POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return std::nullopt;
}

#else

struct XMapWatch::Connection
{};
XMapWatch::XMapWatch() = default;
XMapWatch::~XMapWatch() = default;
bool XMapWatch::connect(const QString&)
{
    return false;
}
std::optional<QString> XMapWatch::waitForMappedWindow(qint64, int)
{
    return std::nullopt;
}

#endif

} // namespace quexbench
