/*
 * Turns the port's last open failure into one sentence, German or English by the flag, that names
 * the port by its device node or, when the path is empty or starts with "memory:", by its number,
 * so 3 gives COM3.
 */
#include "link/OpenFailureText.h"

#include "base/Bilingual.h"

namespace quex {

QString openFailureText(const LinkPort& linkPort, bool english)
{
    const LinkPort::OpenFailure f = linkPort.openFailure();
    const int baud = linkPort.Baudrate();
    // The device node names the port; an in-memory port (tests) has none of its own.
    const QString port = f.path.isEmpty() || f.path.startsWith(QLatin1String("memory:"))
                             ? QStringLiteral("COM%1").arg(linkPort.COMPort())
                             : f.path;
    switch (f.kind) {
    case LinkPort::OpenFailure::None: return {};
    case LinkPort::OpenFailure::NoPermission:
        return bilingual(english, "keine Berechtigung für %1 – Benutzer zur Gruppe dialout hinzufügen",
                         "no permission for %1 – add your user to the group dialout")
            .arg(port);
    case LinkPort::OpenFailure::Busy:
        return bilingual(english, "%1 ist belegt (von einem anderen Programm geöffnet)",
                         "%1 is busy (opened by another program)")
            .arg(port);
    case LinkPort::OpenFailure::SettingsRefused:
        // Each arg() fills the lowest-numbered marker left, so port has to come before baud.
        return bilingual(english, "%1 nimmt die Einstellungen nicht an (%2 Baud)",
                         "%1 does not accept the settings (%2 baud)")
            .arg(port)
            .arg(baud);
    case LinkPort::OpenFailure::Other:
        return bilingual(english, "%1 lässt sich nicht öffnen", "%1 cannot be opened").arg(port);
    }
    // Every enumerator returns above; only a value outside the enumeration gets here, and it reads
    // as no failure.
    return {};
}

} // namespace quex
