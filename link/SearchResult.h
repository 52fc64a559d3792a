#pragma once
// What one drive search found: every port it tried with its outcome, and every drive that
// answered with the port, rate, address and firmware it answered with. The window shows it as
// a table to connect from; a script prints the same rows.

#include <QList>
#include <QString>

namespace quex {

struct SearchPort
{
    enum class Outcome {
        NoAnswer,
        DrivesFound,
        NoPermission,
        Busy,
        SettingsRefused,
        CannotOpen
    };
    int number = 0; // COM number
    QString path; // device node, empty where the port has none of its own
    Outcome outcome = Outcome::NoAnswer;
    QString reason; // why the port did not open, as shown in the status
};

struct SearchDrive
{
    int number = 0; // COM number of the port it answered on
    int rate = 0;
    int address = 0;
    QString firmware; // the version the drive gave, empty when it gave none
};

struct SearchResult
{
    QList<SearchPort> ports;
    QList<SearchDrive> drives;
    bool cancelled = false;
    bool ended = false; // false until a search has run to its end

    /// The entry of a port, added on first use.
    SearchPort& port(int number);
};

/// The outcome as a user reads it ("no answer", "drive found", ...).
QString searchOutcomeText(SearchPort::Outcome outcome, bool english);

} // namespace quex
