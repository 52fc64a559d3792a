#pragma once
// The drive link assembled: shared context, send queue, receive dispatcher, search and
// connection, wired to one port and one view. The application creates one per process
// (the parameter-load time-out's "first time" is counted per DriveLink) and fills the
// context's hooks and the dispatcher's kind handlers of its features.

#include "link/Connection.h"
#include "link/DriveSearch.h"
#include "link/LinkContext.h"
#include "link/ReceiveDispatcher.h"
#include "link/Traffic.h"

namespace quex {

class DriveLink
{
public:
    /// settings: the settings file's object the link works on; without one the link keeps
    /// its own (tests, tools without a settings file).
    DriveLink(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view, LinkSettings& settings);
    DriveLink(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view);

    LinkContext& context() { return ctx_; }
    SendQueue& queue() { return ctx_.queue; }
    ReceiveDispatcher& dispatcher() { return dispatcher_; }
    DriveSearch& search() { return search_; }
    Connection& connection() { return connection_; }
    /// Every byte on the line, for whoever watches it.
    TrafficFeed& traffic() { return traffic_; }

    /// The link's share of init_daten: queue, receive buffer, flags and search data reset.
    void init_daten();
    /// The automatic search the user asked for (menu "QUEX &Automatisch suchen"): working data
    /// reset, QUEX.ini not read, every port scanned. initDaten is the application's whole
    /// init_daten (it is expected to call DriveLink::init_daten); empty runs only the link's share.
    void searchFromMenu(const std::function<void()>& initDaten = {});

private:
    LinkSettings ownSettings_;
    LinkContext ctx_;
    ReceiveDispatcher dispatcher_;
    DriveSearch search_;
    Connection connection_;
    TrafficFeed traffic_;
};

} // namespace quex
