/*
 * Wires the link's parts together around one shared context: received bytes go from the port to
 * the dispatcher, and the queue's head changes go out as events. A search from the menu resets the
 * working data and then runs the normal connect operation with scanning switched on.
 */
#include "link/DriveLink.h"

#include "link/LinkPort.h"
#include "link/VersionAnswer.h"

namespace quex {

DriveLink::DriveLink(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view)
    : DriveLink(clock, texts, port, view, ownSettings_)
{}

DriveLink::DriveLink(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view, LinkSettings& settings)
    : ctx_(clock, texts, port, view, settings),
      dispatcher_(ctx_),
      search_(ctx_, dispatcher_),
      connection_(ctx_, dispatcher_, search_),
      traffic_(ctx_, clock)
{
    QObject::connect(&ctx_.events, &LinkEvents::connecting, &ctx_.events, [this] { traffic_.markConnect(); });
    installVersionHandler(dispatcher_, ctx_);
    port.setReceiveHandler([this] { dispatcher_.Serial1EventChar(); });
    ctx_.queue.setHeadAdvanced(
        [this](const Senden_Zeichenliste& head) { emit ctx_.events.headAdvanced(head.Kommandoart); });
    ctx_.queue.setHeadAbandoned([this](const Senden_Zeichenliste& abandoned) {
        emit ctx_.events.headAbandoned(abandoned.Kommandoart);
    });
}

void DriveLink::init_daten()
{
    ctx_.resetWorkingData();
    dispatcher_.resetWorkingData();
    search_.resetWorkingData();
}

void DriveLink::searchFromMenu(const std::function<void()>& initDaten)
{
    if (initDaten)
        initDaten();
    else
        init_daten();
    // Set after the reset, which could otherwise undo them. The first keeps the connect operation
    // from asking for a reload of the settings, the second makes it start the search.
    ctx_.Suche_aus_Menue = true;
    ctx_.Autoscan = 1;
    ctx_.Serial1.setHandshakeRtsCts(false);
    connection_.QUEX_Daten_Initialisieren();
}

} // namespace quex
