#include "link/LinkContext.h"

#include "base/Textliste.h"
#include "link/AccessValue.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"

namespace quex {

LinkContext::LinkContext(Clock& c, Textliste& t, LinkPort& port, LinkView& v, LinkSettings& s)
    : clock(c), texts(t), Serial1(port), view(v), queue(port, c), settings(s), Autoscan(s.Autoscan),
      Anzahl_QUEX(s.Anzahl_QUEX), QUEX_Adressen(s.QUEX_Adressen), RS485_Betrieb(s.RS485_Betrieb),
      Verbindungstext(s.Verbindungstext), Masteradresse_vorhanden(s.Masteradresse_vorhanden),
      timings(s.timings), accessValue(configuredAccessValue()),
      linkWatchdog(c), addressAckTimer(c), searchStepTimer(c)
{
    linkWatchdog.setInterval(s.timings.linkWatchdogMs);
    addressAckTimer.setInterval(s.timings.addressAckMs);
    searchStepTimer.setInterval(400);
    queue.setWaitingShown([this](int waiting) { view.setQueueLengthLabel(waiting); });
}

void LinkContext::startStatusPolling()
{
    // While the link is lost there is no drive to ask, and the watchdog the poll re-arms would
    // only give up the address once more.
    if (linkLost())
        return;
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

bool LinkContext::sendMotion(QByteArrayView address, QByteArrayView text)
{
    if (!queue.sendMotion(frame(address, text)))
        return false;
    motionAddress_ = address.toByteArray();
    return true;
}

void LinkContext::stopMotion()
{
    if (!Serial1.Active())
        return;
    queue.sendStop(frame(motionAddress_.isEmpty() ? Antriebsadresse : motionAddress_, "s"));
}

QString LinkContext::text(int n) const
{
    return texts.text(n);
}

} // namespace quex
