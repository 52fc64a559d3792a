#include "link/LinkContext.h"

#include "base/Textliste.h"
#include "link/AccessValue.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"

namespace quex {

LinkContext::LinkContext(Clock& c, Textliste& t, LinkPort& port, LinkView& v)
    : clock(c), texts(t), Serial1(port), view(v), queue(port), accessValue(configuredAccessValue()),
      linkWatchdog(c), addressAckTimer(c), searchStepTimer(c)
{
    linkWatchdog.setInterval(2000);
    addressAckTimer.setInterval(1000);
    searchStepTimer.setInterval(400);
    queue.setWaitingShown([this](int waiting) { view.setQueueLengthLabel(waiting); });
}

void LinkContext::startStatusPolling()
{
    Statusabfrage_aktiv = true;
    emit events.statusPollWanted(true);
}

void LinkContext::stopStatusPolling()
{
    Statusabfrage_aktiv = false;
    emit events.statusPollWanted(false);
}

void LinkContext::resetWorkingData()
{
    queue.drop();
    Empfangspuffer.clear();
    Verbindungszustand = 0;
    Verbunden = false;
    Anzahl_QUEX = 0;
    Statusabfrage_aktiv = false; // the poll timer itself is left alone
    Mastermodus = false;
    Terminal_offen = false;
    Einstellungen_schreiben = false;
    Suche_aus_Menue = false;
    Firmwarenummer = 0;
    P1028_Wert = "40";
    view.setAddressLabel(QString());
    view.setBaudrateLabel(QStringLiteral("baudrate"), LinkView::Colour::Window);
}

QString LinkContext::text(int n) const
{
    return texts.text(n);
}

} // namespace quex
