#pragma once
// The settings file QUEX.ini: ten fixed lines of "key=value", Windows-1252 with CRLF, in the
// working directory. Reading never fails hard: a missing, short, misspelled or garbled file
// leaves each affected setting as it was (or at its documented fall-back). Writing is atomic,
// so a failed save leaves the previous file whole.

#include "app/QuexSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quex {

class IniSerialLine;

/// Receives the drive addresses in the order the file lists them (the address list and box).
class AddressSink
{
public:
    virtual ~AddressSink() = default;
    virtual void appendAddress(const QString& address) = 0;
    /// The address box shows the drive addressed first.
    virtual void showAddress(const QString& address) = 0;
};

/// Shows a file-system failure to the user (a message box in the program, a recorder in tests).
using ErrorReporter = std::function<void(const QString& title, const QString& text)>;

/// A decimal 32-bit number as the settings file writes it: optional leading blanks, an optional
/// sign, digits and nothing else. Anything else, and anything outside 32 bits, is not a number.
std::optional<int> parseIniNumber(const QString& text);

/// Settings given on the command line for one run. They stand in for the file's lines when it
/// is read (and make the start address the drive instead of searching), and are never written.
struct IniOverrides
{
    std::optional<int> comPort;
    std::optional<int> baudrate;
    std::optional<int> address;
    bool any() const { return comPort || baudrate || address; }
};

class QuexIni
{
public:
    static inline const QString kFileName = QStringLiteral("QUEX.ini");

    QuexIni(QuexSettings& settings, IniSerialLine& serial, AddressSink* addresses, ErrorReporter report);

    /// Reads the file into the settings, the serial line and the address list (the main
    /// window's QUEX_ini_file_lesen). Returns false when the file is missing or unreadable
    /// (Autoscan 0); overrides are applied in either case.
    bool read(const QString& path = kFileName, const IniOverrides& overrides = {});

    /// The lines to write; with no drive known, the drive at antriebsadresse becomes the only
    /// one (Anzahl_QUEX 1), as the settings then describe it.
    QStringList fileLines(const QString& antriebsadresse);

    /// Writes the file atomically. On failure reports it and leaves the old file untouched.
    bool write(const QString& antriebsadresse, const QString& path = kFileName);

    /// Remembers "hold to jog" in the file, leaving its other lines as they are (a missing file
    /// is written whole). On failure reports it and leaves the old file untouched.
    bool storeHoldToJog(bool on, const QString& antriebsadresse, const QString& path = kFileName);

    /// Status-poll interval for a rate of the settings file; nullopt for other rates.
    static std::optional<int> pollIntervalForRate(int baud);

private:
    void apply(const QStringList& lines);
    void readAutoscan(const QString& line);
    void readComPort(const QString& line);
    std::optional<int> readBaudrate(const QString& line);
    void readHandshake(const QString& line);
    void readAnzahl(const QString& line, std::optional<int> baud);
    void readAdressen(const QString& line);
    void readRs485(const QString& line);
    void appendAddress(int value);
    QStringList holdToJogLine() const;

    QuexSettings& s_;
    IniSerialLine& serial_;
    AddressSink* addresses_;
    ErrorReporter report_;
};

} // namespace quex
