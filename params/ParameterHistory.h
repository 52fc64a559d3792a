#pragma once
// The history of a drive's parameters: before anything changes them, a complete copy of what the
// drive held is kept as a parameter file in a folder of that drive, so that no configuration is
// ever lost. The files are ordinary parameter files (their line 1 says whose values they are and
// why they were taken), written atomically and never overwritten; a file in the folder that is
// not such a snapshot is listed as unreadable and never touched. Old snapshots go by a rule that
// keeps every one of the last 30 days and the last 50 of each drive, and always the oldest.

#include "params/ParameterFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// What tells a drive apart: what it says about itself and the port it hangs on.
struct DriveIdentity
{
    QString address; // 1 ... 255
    QString firmware; // the firmware number
    QString rate; // baud
    QString lineInterface; // RS232 or RS485
    QString serial; // P1119, the drive's serial number; empty or "0" when it has none
    QString port; // the adapter's stable name (/dev/serial/by-id) or its COM number

    /// The folder of the drive's snapshots: its serial number where it has one (it survives a
    /// new address, rate, port or firmware); else the port and the address, as nothing else
    /// stays put for a drive without one.
    QString folderName() const;
    bool hasSerial() const;
};

/// The adapter's stable name for a port: the name of its /dev/serial/by-id link (which holds the
/// USB serial number where the adapter has one), else "COM<number>".
QString portIdentity(int comNumber, const QString& devicePath);

/// One file in a drive's folder.
struct Snapshot
{
    QString path;
    QString drive; // the folder's name
    bool readable = false;
    QString problem; // why it is listed as unreadable
    QDateTime time; // UTC, from the file's name
    QString reason; // "write", "set", "restore", ...
    DriveIdentity identity; // as line 1 says
    QList<ParameterFileRow> rows;
    /// Values that differ from the snapshot before it (-1 for the first one of a drive).
    int changedFromPrevious = -1;

    QString id() const { return drive + u'/' + path.mid(path.lastIndexOf(u'/') + 1); }
};

/// One parameter whose value differs between two sets.
struct ValueDifference
{
    QString name;
    QString text;
    QString unit;
    QString before; // empty: the parameter is missing there
    QString after;
    bool operator==(const ValueDifference&) const = default;
};

class ParameterHistory
{
public:
    static constexpr int kKeepDays = 30;
    static constexpr int kKeepCount = 50;

    /// root: the folder that holds one folder per drive.
    explicit ParameterHistory(QString root = defaultRoot());

    /// $XDG_DATA_HOME/quex/history, else ~/.local/share/quex/history.
    static QString defaultRoot();
    const QString& root() const { return root_; }

    struct Saved
    {
        bool ok = false;
        QString path;
        QString error; // why nothing was kept
        int removed = 0; // old snapshots the retention rule let go
    };
    /// Keeps rows as a snapshot of the drive taken at utc for reason, then applies the
    /// retention rule to that drive's folder.
    Saved save(const DriveIdentity& identity, const QString& reason, const QList<ParameterFileRow>& rows,
               const QDateTime& utc);

    /// The drives' folders, by name.
    QStringList drives() const;
    /// The files of a drive's folder, newest first; readable ones with the count of values that
    /// differ from the one before. Unreadable files come last.
    QList<Snapshot> list(const QString& drive) const;
    /// A snapshot by its id ("folder/file.par"), by a path, or by its number in its drive's
    /// list (1: the newest); nullopt when there is none.
    std::optional<Snapshot> find(const QString& what, const QString& drive = {}) const;
    /// Reads one file as a snapshot; readable false with the problem when it is not one.
    static Snapshot read(const QString& path);

    /// The retention rule on a drive's folder at now; returns the files removed.
    QStringList prune(const QString& drive, const QDateTime& now) const;

    /// The parameters whose values differ, in the order of after (then those only in before).
    static QList<ValueDifference> differences(const QList<ParameterFileRow>& before,
                                              const QList<ParameterFileRow>& after);

    /// The file's line 1: the identity line of a parameter file, and the snapshot's facts.
    static QString headerLine(const DriveIdentity& identity, const QString& reason, const QDateTime& utc);
    /// "20261218T094812.345Z-write.par".
    static QString fileName(const QDateTime& utc, const QString& reason);

private:
    QString root_;
};

} // namespace quex
