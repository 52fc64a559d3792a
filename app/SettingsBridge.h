#pragma once
// The settings file is read and written by the main window (QuexIni into QuexSettings); the
// drive link works on its own copy in LinkContext. These move the shared items between the
// two around each read and write, so that a line missing from the file leaves the link's value
// as it was.

namespace quex {

class LinkContext;
struct QuexSettings;
struct StartupState;

/// Autoscan, drive count and addresses, RS485, Verbindungstext, master address, timer intervals.
void linkIntoSettings(const LinkContext& ctx, QuexSettings& settings);
void settingsIntoLink(const QuexSettings& settings, LinkContext& ctx);
/// The drive count and addresses only (writing the file may record the current drive).
void drivesIntoLink(const QuexSettings& settings, LinkContext& ctx);
/// The four port slots the search tries.
void portSlotsIntoLink(const StartupState& state, LinkContext& ctx);

} // namespace quex
