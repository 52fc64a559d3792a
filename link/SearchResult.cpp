/*
 * Finds or creates a port's entry in a search result by its number, and words a port's outcome in
 * German or English.
 */
#include "link/SearchResult.h"

#include "base/Bilingual.h"

namespace quex {

SearchPort& SearchResult::port(int number)
{
    for (SearchPort& p : ports)
        if (p.number == number)
            return p;
    SearchPort p;
    p.number = number;
    ports.append(p);
    // The reference points into the list itself, so a later call that appends another port may
    // leave it dangling.
    return ports.last();
}

QString searchOutcomeText(SearchPort::Outcome outcome, bool english)
{
    switch (outcome) {
    case SearchPort::Outcome::NoAnswer: return bilingual(english, "keine Antwort", "no answer");
    case SearchPort::Outcome::DrivesFound: return bilingual(english, "QUEX gefunden", "drive found");
    case SearchPort::Outcome::NoPermission: return bilingual(english, "keine Berechtigung", "no permission");
    case SearchPort::Outcome::Busy: return bilingual(english, "belegt", "busy");
    case SearchPort::Outcome::SettingsRefused:
        return bilingual(english, "Einstellungen abgelehnt", "settings refused");
    case SearchPort::Outcome::CannotOpen:
        return bilingual(english, "lässt sich nicht öffnen", "cannot be opened");
    }
    // Reached only with a value outside the enumeration, which gives an empty text.
    return {};
}

} // namespace quex
