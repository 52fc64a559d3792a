/*
 * Copies the settings shared by QuexSettings and LinkContext, item by item, in either direction.
 * linkIntoSettings() and settingsIntoLink() mirror each other, so a new item belongs in both or it
 * is lost on the way there or back.
 */
#include "app/SettingsBridge.h"

#include "app/QuexSettings.h"
#include "app/StartupState.h"
#include "link/LinkContext.h"

namespace quex {

void linkIntoSettings(const LinkContext& ctx, QuexSettings& s)
{
    s.Autoscan = ctx.Autoscan;
    s.Anzahl_QUEX = ctx.Anzahl_QUEX;
    // Entries count from 1, and slot 0 is left alone. The loop ignores Anzahl_QUEX, so addresses
    // beyond the drive count are carried over too.
    for (int n = 1; n <= QuexSettings::kMaxAdressen; ++n)
        s.setAdresse(n, ctx.QUEX_Adressen[static_cast<size_t>(n)]);
    s.RS485_Betrieb = ctx.RS485_Betrieb;
    s.Verbindungstext = ctx.Verbindungstext;
    s.Masteradresse_vorhanden = ctx.Masteradresse_vorhanden;
    s.timings.statusPollMs = ctx.timings.statusPollMs;
    // The link keeps this value and the address acknowledge time as the intervals of the timers
    // themselves, not in ctx.timings.
    s.timings.linkWatchdogMs = ctx.linkWatchdog.interval();
    s.timings.parameterLoadTimeoutMs = ctx.timings.parameterLoadTimeoutMs;
    s.timings.addressAckMs = ctx.addressAckTimer.interval();
}

void drivesIntoLink(const QuexSettings& s, LinkContext& ctx)
{
    ctx.Anzahl_QUEX = s.Anzahl_QUEX;
    for (int n = 1; n <= LinkContext::kMaxDrives; ++n)
        ctx.QUEX_Adressen[static_cast<size_t>(n)] = s.adresse(n);
}

void settingsIntoLink(const QuexSettings& s, LinkContext& ctx)
{
    ctx.Autoscan = s.Autoscan;
    drivesIntoLink(s, ctx);
    ctx.RS485_Betrieb = s.RS485_Betrieb;
    ctx.Verbindungstext = s.Verbindungstext;
    ctx.Masteradresse_vorhanden = s.Masteradresse_vorhanden;
    ctx.timings.statusPollMs = s.timings.statusPollMs;
    ctx.linkWatchdog.setInterval(s.timings.linkWatchdogMs);
    ctx.timings.parameterLoadTimeoutMs = s.timings.parameterLoadTimeoutMs;
    ctx.addressAckTimer.setInterval(s.timings.addressAckMs);
}

void portSlotsIntoLink(const StartupState& state, LinkContext& ctx)
{
    ctx.Portplatz = state.Portplatz;
}

} // namespace quex
