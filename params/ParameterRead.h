#pragma once
// Reading every parameter from the drive: the requests (one listing, or twelve blocks of 20
// when several drives share a line without RS485), the answers parsed as they arrive inside
// the receive dispatcher, the progress, and the finish that stores the table into the
// catalogue and shows it. Also the single-listing timer started after a connection and the
// blink timer of the waiting labels.

#include "base/Clock.h"
#include "params/ListingParser.h"

#include <QByteArray>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;
class ReceiveDispatcher;
class TableViews;
struct Senden_Zeichenliste;

class ParameterRead
{
public:
    ParameterRead(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid,
                  ParamsView& view, TableViews& views);

    /// Registers the listing kinds 14, 16, 17 and 18 with the dispatcher.
    void registerKinds(ReceiveDispatcher& dispatcher);

    /// A full read as the user starts it: the parameter texts reloaded, then the requests.
    void readAll();
    void QUEX_Parameter_Neu_Lesen();
    /// The single-listing timer (50 ms), started after a connection.
    void startSingleListingRead();
    void resetCounters() { parser_.resetCounters(); }
    void stopBlinkTimer() { blinkTimer_.stop(); }

    /// The answer of a listing request; completes it when its "ok" line has arrived.
    void onListing(QByteArray& Empfangspuffer, const Senden_Zeichenliste& head);

    const ListingParser& parser() const { return parser_; }
    Timer& blinkTimer() { return blinkTimer_; }

private:
    void finish();
    void restartLoadTimeout();
    void onBlink();
    QByteArray command(const QByteArray& text) const;

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    TableViews& views_;
    ListingParser parser_;
    Timer singleListingTimer_;
    Timer blinkTimer_;
};

} // namespace quex
