#include "app/QuexIni.h"

#include "app/SerialSeams.h"
#include "base/Cp1252.h"
#include "base/TextFile.h"
#include "base/UserFiles.h"
#include "link/LineRates.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace quex {

namespace {

// Ten lines as the original tool writes them, and one of this program's own after them.
constexpr int kLines = 11;
// A settings line is short; anything longer is junk and is cut so it cannot exhaust memory.
constexpr qint64 kMaxLineBytes = 64 * 1024;

const QString kHeading = QStringLiteral("QUEX Schnittstellendaten:");
const QString kAutoscan = QStringLiteral("Autoscan=");
const QString kComPort = QStringLiteral("COMPort=");
const QString kBaudrate = QStringLiteral("Baudrate=");
const QString kHandshake = QStringLiteral("Hardwarehandshake=");
const QString kAnzahl = QStringLiteral("Anzahl QUEX=");
const QString kQuexNr = QStringLiteral("QUEXNr=");
const QString kRs485 = QStringLiteral("RS485=");
const QString kHilfe = QStringLiteral("QUEX_HILFE=");
const QString kHelp = QStringLiteral("QUEX_HELP=");
const QString kHoldToJog = QStringLiteral("Halten_zum_Fahren=");

/// The value after key when line starts with it (case-sensitive), else nullopt.
std::optional<QString> valueOf(const QString& line, const QString& key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    return line.mid(key.size());
}

std::optional<int> numberAfter(const QString& line, const QString& key)
{
    const auto value = valueOf(line, key);
    return value ? parseIniNumber(*value) : std::nullopt;
}

/// Reads the first kLines lines; lines the file does not have are empty, as a text reader
/// delivers them past the end. nullopt (and error) when the file cannot be opened or read.
std::optional<QStringList> readFirstLines(const QString& path, QString* error)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        *error = QFileInfo(path).isDir() ? QStringLiteral("Is a directory") : file.errorString();
        return std::nullopt;
    }
    QStringList lines;
    // Read in small pieces: a line longer than kMaxLineBytes keeps only its start, and a
    // settings file's short lines never cost a buffer of that size each.
    char piece[1024];
    while (lines.size() < kLines && !file.atEnd()) {
        QByteArray line;
        for (;;) {
            const qint64 n = file.readLine(piece, sizeof piece);
            if (n < 0 && file.error() != QFileDevice::NoError) {
                *error = file.errorString();
                return std::nullopt;
            }
            if (n <= 0)
                break;
            line.append(piece, std::min(n, kMaxLineBytes + 2 - line.size()));
            if (piece[n - 1] == '\n')
                break;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines.append(fromCp1252(line));
    }
    while (lines.size() < kLines)
        lines.append(QString());
    return lines;
}

QString rateText(int baud)
{
    // Rates outside the eight the file knows are written as they are; reading turns them
    // into 19200 baud.
    return QString::number(baud);
}

int clampedMs(qint64 ms)
{
    return static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

} // namespace

std::optional<int> parseIniNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QuexIni::QuexIni(QuexSettings& settings, IniSerialLine& serial, AddressSink* addresses, ErrorReporter report)
    : s_(settings), serial_(serial), addresses_(addresses), report_(std::move(report))
{}

std::optional<int> QuexIni::pollIntervalForRate(int baud)
{
    if (const LineRate* row = lineRate(baud))
        return row->pollMs;
    return std::nullopt;
}

bool QuexIni::read(const QString& path, const IniOverrides& overrides)
{
    s_.Autoscan = 0;
    std::optional<QStringList> lines;
    if (QFileInfo::exists(path)) {
        QString error;
        lines = readFirstLines(path, &error);
        if (!lines && report_)
            report_(kFileName, QStringLiteral("%1: %2").arg(path, error));
    }
    const bool read = lines.has_value();
    if (!overrides.any()) {
        if (read)
            apply(*lines);
        return read;
    }
    // The options take the place of their lines; without a file, the other lines are missing
    // and their settings stay as they are.
    QStringList patched = read ? *lines : QStringList();
    while (patched.size() < kLines)
        patched.append(QString());
    patched[1] = kAutoscan + QLatin1Char('0');
    if (overrides.comPort)
        patched[2] = kComPort + QString::number(*overrides.comPort);
    if (overrides.baudrate)
        patched[3] = kBaudrate + QString::number(*overrides.baudrate);
    if (overrides.address) {
        patched[5] = kAnzahl + QLatin1Char('1');
        patched[6] = kQuexNr + QString::number(*overrides.address);
    }
    apply(patched);
    return read;
}

void QuexIni::apply(const QStringList& lines)
{
    // Line 1 is a heading and is not checked.
    readAutoscan(lines.at(1));
    if (s_.Autoscan == 0) {
        readComPort(lines.at(2));
        const auto baud = readBaudrate(lines.at(3));
        readHandshake(lines.at(4));
        readAnzahl(lines.at(5), baud);
        readAdressen(lines.at(6));
        readRs485(lines.at(7));
    }
    // The help file names count in any case, also when the drive is to be searched.
    if (const auto v = valueOf(lines.at(8), kHilfe))
        s_.helpFileGerman = *v;
    if (const auto v = valueOf(lines.at(9), kHelp))
        s_.helpFileEnglish = *v;
    if (valueOf(lines.at(10), kHoldToJog))
        s_.holdToJog = numberAfter(lines.at(10), kHoldToJog) == 1;
}

void QuexIni::readAutoscan(const QString& line)
{
    if (valueOf(line, kAutoscan))
        s_.Autoscan = numberAfter(line, kAutoscan) == 1 ? 1 : 0;
}

void QuexIni::readComPort(const QString& line)
{
    if (!valueOf(line, kComPort))
        return;
    if (const auto port = numberAfter(line, kComPort))
        serial_.setCOMPort(*port);
    // The component may have refused the number: the text names the port actually set.
    s_.Verbindungstext = QStringLiteral("COM") + QString::number(serial_.COMPort()) + QLatin1Char(':');
}

std::optional<int> QuexIni::readBaudrate(const QString& line)
{
    const auto text = valueOf(line, kBaudrate);
    if (!text)
        return std::nullopt;
    const auto baud = parseIniNumber(*text);
    static constexpr std::array<int, 7> kOthers{1200, 2400, 4800, 9600, 38400, 57600, 115200};
    const bool known = baud && std::find(kOthers.begin(), kOthers.end(), *baud) != kOthers.end();
    serial_.setBaudrate(known ? *baud : 19200);
    s_.Verbindungstext += *text + QStringLiteral(" Baud - address ");
    return baud;
}

void QuexIni::readHandshake(const QString& line)
{
    if (const auto v = numberAfter(line, kHandshake))
        serial_.setHandshakeRtsCts(*v == 1);
}

void QuexIni::readAnzahl(const QString& line, std::optional<int> baud)
{
    if (line.isEmpty())
        return;
    if (const auto v = numberAfter(line, kAnzahl); v && *v >= 0) {
        // More drives than the address table holds cannot be listed.
        s_.Anzahl_QUEX = std::min(*v, QuexSettings::kMaxAdressen);
    }
    LinkTimings& t = s_.timings;
    if (s_.Anzahl_QUEX > 1)
        t.addressAckMs = s_.Anzahl_QUEX * 500;
    if (baud)
        if (const auto ms = pollIntervalForRate(*baud))
            t.statusPollMs = *ms;
    // With no drive known the intervals stay those of one drive: an interval of 0 would
    // make these timers fire without pause.
    const qint64 drives = std::max(s_.Anzahl_QUEX, 1);
    t.statusPollMs = clampedMs(t.statusPollMs * drives);
    t.parameterLoadTimeoutMs = clampedMs(drives * 2000);
    t.linkWatchdogMs = clampedMs(drives * 2000);
}

void QuexIni::readAdressen(const QString& line)
{
    if (auto rest = valueOf(line, kQuexNr)) {
        QString list = *rest;
        for (int n = 1; n <= s_.Anzahl_QUEX; ++n) {
            const qsizetype comma = list.indexOf(QLatin1Char(','));
            const QString entry = comma < 0 ? list : list.left(comma);
            if (comma < 0)
                s_.Anzahl_QUEX = n; // the list is shorter than announced
            const auto value = parseIniNumber(entry);
            if (value == 200)
                s_.Masteradresse_vorhanden = true;
            if (!value) {
                // Only the addresses actually stored count; a bad first entry still leaves
                // one drive, which then gets address 1 below.
                s_.Anzahl_QUEX = std::max(n - 1, 1);
                break;
            }
            s_.setAdresse(n, *value);
            list.remove(0, comma < 0 ? list.size() : comma + 1);
            appendAddress(*value);
        }
    }
    if (s_.Anzahl_QUEX > 0 && s_.adresse(1) == 0) {
        s_.setAdresse(1, 1);
        appendAddress(1);
    }
    s_.Antriebsadresse = QString::number(s_.adresse(1));
    if (addresses_)
        addresses_->showAddress(s_.Antriebsadresse);
}

void QuexIni::readRs485(const QString& line)
{
    if (const auto v = numberAfter(line, kRs485))
        s_.RS485_Betrieb = *v == 1;
}

void QuexIni::appendAddress(int value)
{
    if (addresses_)
        addresses_->appendAddress(QString::number(value));
}

QStringList QuexIni::fileLines(const QString& antriebsadresse)
{
    if (s_.Anzahl_QUEX == 0) {
        s_.Anzahl_QUEX = 1;
        s_.setAdresse(1, parseIniNumber(antriebsadresse).value_or(0));
    }
    QString list;
    if (s_.Anzahl_QUEX < 2) {
        list = QString::number(s_.adresse(1));
    } else {
        const int n = std::min(s_.Anzahl_QUEX, QuexSettings::kMaxAdressen);
        for (int i = 1; i <= n; ++i)
            list += QString::number(s_.adresse(i)) + QLatin1Char(',');
    }
    QStringList lines{
        kHeading,
        kAutoscan + QLatin1Char('0'),
        kComPort + QString::number(serial_.COMPort()),
        kBaudrate + rateText(serial_.Baudrate()),
        kHandshake + (serial_.HandshakeRtsCts() ? QLatin1Char('1') : QLatin1Char('0')),
        kAnzahl + QString::number(s_.Anzahl_QUEX),
        kQuexNr + list,
        kRs485 + (s_.RS485_Betrieb ? QLatin1Char('1') : QLatin1Char('0')),
        kHilfe + s_.helpFileGerman,
        kHelp + s_.helpFileEnglish,
    };
    lines += holdToJogLine();
    return lines;
}

QStringList QuexIni::holdToJogLine() const
{
    // Only when switched on: otherwise the file stays the ten lines every installation reads.
    return s_.holdToJog ? QStringList{kHoldToJog + QLatin1Char('1')} : QStringList{};
}

bool QuexIni::storeHoldToJog(bool on, const QString& antriebsadresse, const QString& path)
{
    s_.holdToJog = on;
    if (!QFileInfo::exists(path))
        return write(antriebsadresse, path);
    QString error;
    auto lines = readLines1252(path, &error);
    if (lines) {
        // The other lines stay exactly as they are.
        while (lines->size() < kLines - 1)
            lines->append(QString());
        *lines = lines->mid(0, kLines - 1) + holdToJogLine() + lines->mid(kLines);
        if (writeLines1252(path, *lines, &error))
            return true;
    }
    if (report_)
        report_(kFileName, QStringLiteral("%1: %2").arg(path, error));
    return false;
}

bool QuexIni::write(const QString& antriebsadresse, const QString& path)
{
    QString error;
    // The per-user folder is made on the first save.
    if (makeUserFileDir(path, &error) && writeLines1252(path, fileLines(antriebsadresse), &error))
        return true;
    if (report_)
        report_(kFileName, QStringLiteral("%1: %2").arg(path, error));
    return false;
}

} // namespace quex
