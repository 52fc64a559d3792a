#include "params/ParameterHistory.h"

#include "base/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace quex {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");
constexpr qsizetype kTimeLength = 19; // "20261218T094812.345Z" less the Z
// The first line names the file a snapshot; a parameter file saved by hand has none of this.
const QLatin1StringView kReasonKey("reason");

/// Letters, digits, dot, dash and underscore: a name that is the same on every file system.
QString safeName(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                           || c == u'.' || c == u'-' || c == u'_';
        out += plain ? c : u'_';
    }
    // "." and ".." would name existing folders and a leading dot hides an entry on Unix. ".."
    // becomes "_.", which stays below the root.
    while (out.startsWith(u'.'))
        out.replace(0, 1, u'_');
    return out.left(120);
}

QString reasonName(const QString& reason)
{
    QString r = safeName(reason.toLower());
    r.replace(u'_', u'-');
    return r.isEmpty() ? QStringLiteral("change") : r;
}

/// The key=value pairs of line 1 after "QUEX-Parameter".
QHash<QString, QString> headerFields(const QString& line)
{
    QHash<QString, QString> fields;
    const QStringList parts = line.mid(ParameterFile::kHeader.size()).split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Splits at the first "=", so a value may hold further ones. A part without a key is
        // dropped, and a repeated key keeps its last value.
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            fields.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    return fields;
}

/// The time in a snapshot's file name; invalid for another name.
QDateTime timeOfName(const QString& fileName)
{
    if (fileName.size() < kTimeLength + 1 || fileName.at(kTimeLength) != u'Z')
        return {};
    // The quoted Z is plain text to the parser, which therefore returns local time. Setting the
    // time spec afterwards keeps the digits and declares them UTC.
    QDateTime t = QDateTime::fromString(fileName.left(kTimeLength + 1), kTimeFormat);
    if (t.isValid())
        t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

// A serial of "0" counts as none; otherwise all drives reporting it would share the folder
// "serial-0".
bool DriveIdentity::hasSerial() const
{
    const QString s = serial.trimmed();
    return !s.isEmpty() && s != QLatin1StringView("0");
}

// With a serial number the history follows the drive to another port or address. Without one it
// belongs to the place, for example "COM3-address-1", and a drive swapped in there continues the
// same folder.
QString DriveIdentity::folderName() const
{
    if (hasSerial())
        return safeName(QStringLiteral("serial-") + serial.trimmed());
    return safeName(port + QStringLiteral("-address-") + address);
}

// Looks for the by-id link that resolves to the same device node, since that name stays with the
// adapter when the COM number changes. A path that does not exist resolves to an empty string and
// falls back to, say, "COM3".
QString portIdentity(int comNumber, const QString& devicePath)
{
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    if (!target.isEmpty()) {
        const QDir byId(QStringLiteral("/dev/serial/by-id"));
        // QDir::System is needed because the links lead to device nodes, which are not regular
        // files.
        for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (link.canonicalFilePath() == target)
                return link.fileName();
    }
    return QStringLiteral("COM%1").arg(comNumber);
}

ParameterHistory::ParameterHistory(QString root) : root_(std::move(root)) {}

QString ParameterHistory::defaultRoot()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable and a relative path both end here, so the root does not depend on the
    // working directory.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quex/history");
}

// UTC at a fixed width makes the order of names the order of times:
// "20261218T094812.345Z-before-write.par".
QString ParameterHistory::fileName(const QDateTime& utc, const QString& reason)
{
    return utc.toUTC().toString(kTimeFormat) + u'-' + reasonName(reason) + QStringLiteral(".par");
}

QString ParameterHistory::headerLine(const DriveIdentity& id, const QString& reason, const QDateTime& utc)
{
    // The fields of every parameter file first, so that opening it names its origin.
    QString line = parameterFileHeader({id.address, id.firmware, utc.toUTC().toString(Qt::ISODateWithMs)});
    const std::pair<const char*, const QString*> more[] = {
        {"rate", &id.rate}, {"interface", &id.lineInterface}, {"serial", &id.serial}, {"port", &id.port}};
    // Empty fields are left out and read back as empty strings. The reason below is written in any
    // case, because read() takes a file without it for one saved by hand.
    for (const auto& [key, value] : more)
        if (!value->isEmpty())
            line += QStringLiteral("; ") + QLatin1StringView(key) + u'=' + *value;
    return line + QStringLiteral("; ") + kReasonKey + u'=' + reasonName(reason);
}

ParameterHistory::Saved ParameterHistory::save(const DriveIdentity& identity, const QString& reason,
                                               const QList<ParameterFileRow>& rows, const QDateTime& utc)
{
    Saved saved;
    if (rows.isEmpty()) {
        saved.error = QStringLiteral("the drive's parameters were not read");
        return saved;
    }
    const QString folder = root_ + u'/' + identity.folderName();
    if (!QDir().mkpath(folder)) {
        saved.error = QStringLiteral("the folder %1 cannot be made").arg(folder);
        return saved;
    }
    // A name never taken twice, and names in the order taken: a second snapshot in the same
    // millisecond is named a millisecond later.
    QDateTime at = utc.toUTC();
    const QDir dir(folder);
    // The pattern is the time alone, so a file with another reason also counts as taken: if one
    // starts with "20261218T094812.345Z", the next gets .346.
    while (!dir.entryList({at.toString(kTimeFormat) + u'*'}, QDir::AllEntries | QDir::System | QDir::Hidden)
                .isEmpty())
        at = at.addMSecs(1);
    const QString path = folder + u'/' + fileName(at, reason);
    QStringList lines{headerLine(identity, reason, at)};
    lines.reserve(rows.size() + 1);
    for (const ParameterFileRow& row : rows)
        lines << parameterFileLine(row);
    QString error;
    if (!writeLines1252(path, lines, &error)) {
        saved.error = path + QStringLiteral(": ") + error;
        return saved;
    }
    saved.ok = true;
    saved.path = path;
    // Pruning comes only after the new file is written; a failed save therefore removes nothing.
    saved.removed = static_cast<int>(prune(identity.folderName(), at).size());
    return saved;
}

QStringList ParameterHistory::drives() const
{
    QStringList names = QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return names;
}

// Path, drive and time are filled in before the first check, so a rejected file can still be
// listed with its problem. Callers must look at readable: a control character late in the file
// leaves the earlier rows in the result.
Snapshot ParameterHistory::read(const QString& path)
{
    Snapshot s;
    s.path = path;
    const QFileInfo info(path);
    s.drive = info.dir().dirName();
    s.time = timeOfName(info.fileName());
    if (!info.isFile()) {
        s.problem = QStringLiteral("not a file");
        return s;
    }
    QString error;
    // A snapshot is a few kilobytes; anything far larger is not one and is not read whole.
    if (info.size() > (1 << 20)) {
        s.problem = QStringLiteral("too large for a snapshot");
        return s;
    }
    const std::optional<QStringList> lines = readLines1252(path, &error, 4096);
    if (!lines) {
        s.problem = error;
        return s;
    }
    if (lines->isEmpty() || !lines->first().startsWith(ParameterFile::kHeader)) {
        s.problem = QStringLiteral("not a parameter file");
        return s;
    }
    const QHash<QString, QString> fields = headerFields(lines->first());
    if (!fields.contains(kReasonKey) || !s.time.isValid()) {
        s.problem = QStringLiteral("a parameter file, but not a snapshot of this program");
        return s;
    }
    s.reason = fields.value(kReasonKey);
    // The values are matched by position, so their order must follow the members of DriveIdentity.
    s.identity = {fields.value(QStringLiteral("drive")),  fields.value(QStringLiteral("firmware")),
                  fields.value(QStringLiteral("rate")),   fields.value(QStringLiteral("interface")),
                  fields.value(QStringLiteral("serial")), fields.value(QStringLiteral("port"))};
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QString& line = lines->at(i);
        // Blank lines are passed over but still counted, so a reported line number matches the
        // file.
        if (line.isEmpty())
            continue;
        for (QChar c : line)
            if (c.unicode() < 0x20 && c != u'\t') {
                s.problem = QStringLiteral("line %1 holds a control character").arg(i + 1);
                return s;
            }
        s.rows << parseParameterFileLine(line);
    }
    if (s.rows.isEmpty()) {
        s.problem = QStringLiteral("no parameter in it");
        return s;
    }
    s.readable = true;
    return s;
}

QList<Snapshot> ParameterHistory::list(const QString& drive) const
{
    QList<Snapshot> readable;
    QList<Snapshot> unreadable;
    const QDir dir(root_ + u'/' + drive);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        Snapshot s = read(info.filePath());
        (s.readable ? readable : unreadable) << s;
    }
    // Oldest first to count the changes, then newest first.
    std::stable_sort(readable.begin(), readable.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.time < b.time; });
    // Of three snapshots A, B and C, B is counted against A and C against B. The oldest has
    // nothing before it and keeps its initial count.
    for (qsizetype i = 1; i < readable.size(); ++i)
        readable[i].changedFromPrevious =
            static_cast<int>(differences(readable.at(i - 1).rows, readable.at(i).rows).size());
    std::reverse(readable.begin(), readable.end());
    // Unreadable files come last, so they do not shift the numbers of the readable ones.
    return readable + unreadable;
}

// With a drive given, a number means a place in its list, 1 being the newest, and is never tried
// as a file name. Anything else is tried as a path as it stands, then below the root, then below
// the drive's folder. The first existing file is returned even when it is not a readable snapshot.
std::optional<Snapshot> ParameterHistory::find(const QString& what, const QString& drive) const
{
    if (what.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const int number = what.toInt(&isNumber);
    if (isNumber && !drive.isEmpty()) {
        const QList<Snapshot> all = list(drive);
        if (number >= 1 && number <= all.size() && all.at(number - 1).readable)
            return all.at(number - 1);
        return std::nullopt;
    }
    for (const QString& candidate : {what, root_ + u'/' + what, root_ + u'/' + drive + u'/' + what}) {
        if (QFileInfo(candidate).isFile())
            return read(candidate);
    }
    return std::nullopt;
}

QStringList ParameterHistory::prune(const QString& drive, const QDateTime& now) const
{
    const QList<Snapshot> all = list(drive);
    QList<Snapshot> readable;
    for (const Snapshot& s : all)
        if (s.readable)
            readable << s; // newest first
    QStringList removed;
    const QDateTime limit = now.toUTC().addDays(-kKeepDays);
    // The newest kKeepCount stay, and every one of the last kKeepDays; the oldest always stays,
    // so that what the drive held before the program first touched it is never lost.
    for (qsizetype i = kKeepCount; i < readable.size() - 1; ++i) {
        const Snapshot& s = readable.at(i);
        if (s.time >= limit)
            continue;
        if (QFile::remove(s.path))
            removed << s.path;
    }
    return removed;
}

// Compares by name, with values as text, so "1" and "1.0" differ; a change of text or unit alone
// is not reported. From P1=5, P2=7 to P1=6, P3=1 the result is P1 from 5 to 6, P3 from empty to 1,
// then P2 from 7 to empty.
QList<ValueDifference> ParameterHistory::differences(const QList<ParameterFileRow>& before,
                                                     const QList<ParameterFileRow>& after)
{
    // The first row of a repeated name counts, here and in both loops below. The pointers refer
    // into before, which must stay unchanged meanwhile.
    QHash<QString, const ParameterFileRow*> old;
    for (const ParameterFileRow& row : before)
        if (!row.name.isEmpty() && !old.contains(row.name))
            old.insert(row.name, &row);
    QList<ValueDifference> out;
    QSet<QString> seen;
    for (const ParameterFileRow& row : after) {
        if (row.name.isEmpty() || seen.contains(row.name))
            continue;
        seen.insert(row.name);
        const ParameterFileRow* was = old.value(row.name);
        if (!was)
            out << ValueDifference{row.name, row.text, row.unit, QString(), row.value};
        else if (was->value != row.value)
            out << ValueDifference{row.name, row.text, row.unit, was->value, row.value};
    }
    // By now seen holds the names in after, so what remains are the parameters that disappeared.
    for (const ParameterFileRow& row : before)
        if (!row.name.isEmpty() && !seen.contains(row.name)) {
            seen.insert(row.name);
            out << ValueDifference{row.name, row.text, row.unit, row.value, QString()};
        }
    return out;
}

} // namespace quex
