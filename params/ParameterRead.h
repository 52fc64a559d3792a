#pragma once
// Reading every parameter from the drive: the requests (one listing, or twelve blocks of 20
// when several drives share a line without RS485), the answers parsed as they arrive inside
// the receive dispatcher, the progress, and the finish that stores the table into the
// catalogue and shows it. Also the single-listing timer started after a connection, the
// blink timer of the waiting labels, and the load time-out that gives up a read the drive
// does not answer. The read starts by itself when the link reports a connection or the end of
// a search.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"
#include "params/ListingParser.h"
#include "params/ParameterFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;
class TableViews;

class ParameterRead
{
public:
    ParameterRead(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid, ParamsView& view,
                  TableViews& views);
    ~ParameterRead();

    /// Registers the listing kinds 14, 16, 17 and 18 with the dispatcher.
    void registerKinds(ReceiveDispatcher& dispatcher);

    /// A full read as the user starts it: the parameter texts reloaded, then the requests.
    void readAll();
    void QUEX_Parameter_Neu_Lesen();
    /// The single-listing timer (50 ms), started after a connection.
    void startSingleListingRead();
    void resetCounters() { parser_.resetCounters(); }
    void stopBlinkTimer() { blinkTimer_.stop(); }

    /// The answer of a listing request; complete when its "ok" line has arrived.
    Reply onListing(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head);

    const ListingParser& parser() const { return parser_; }
    Timer& blinkTimer() { return blinkTimer_; }
    Timer& loadTimeout() { return loadTimeout_; }
    /// True until the load time-out has fired once in this process.
    bool Erster_Zeitablauf() const { return ersterZeitablauf_; }
    /// Run when the load time-out fires for the first time (the start-up without a drive
    /// goes on with the main window's creation).
    void setFirstTimeout(std::function<void()> fn) { firstTimeout_ = std::move(fn); }

    /// The title above a table read from drive.
    static QString tableTitle(const QByteArray& drive);

    /// Rows of a full read, or why there are none.
    using Captured = std::function<void(const QList<ParameterFileRow>& rows, const QString& error)>;
    /// Reads every parameter of the selected drive into rows, as a full read lists them, without
    /// touching the table, the catalogue or the windows: what the drive holds before a change,
    /// while the table may hold a file about to be written. False (and nothing sent) while the
    /// drive is not connected or another read or capture runs.
    bool capture(Captured done);
    bool capturing() const { return capture_ != nullptr; }
    /// Run when a full read into the table has finished, with the drive it read and every row
    /// it listed (whichever view the table then shows).
    using ReadFinished = std::function<void(const QByteArray& drive, const QList<ParameterFileRow>& rows)>;
    void setReadFinished(ReadFinished fn) { readFinished_ = std::move(fn); }

private:
    void afterSearch(bool singleListing);
    /// After another drive answered: whose values the table holds, in its title.
    void showWhoseValues();
    void queueListingRequests();
    void finish();
    void startLoadTimeout();
    void restartLoadTimeout();
    void onLoadTimeout();
    void onBlink();
    void finishCapture(const QString& error);
    Reply onCaptureListing(const QByteArray& Empfangspuffer, CommandKind kind);
    /// The listed lines of a complete answer; empty when it is not complete yet.
    std::optional<QByteArrayView> listedLines(const QByteArray& Empfangspuffer) const;

    struct Capture;

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    TableViews& views_;
    ListingParser parser_;
    Timer singleListingTimer_;
    Timer blinkTimer_;
    Timer loadTimeout_;
    bool waiting_ = false; // a read waits for the drive's listing: its time-out stays armed
    bool ersterZeitablauf_ = true;
    std::function<void()> firstTimeout_;
    ReadFinished readFinished_;
    std::unique_ptr<Capture> capture_;
    Timer captureTimeout_;
    QObject linkEvents_; // scope of the link-event subscriptions
};

} // namespace quex
