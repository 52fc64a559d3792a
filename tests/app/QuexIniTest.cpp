// The settings file as the user and the next start see it: what a file on disk does to the
// serial settings, the drive addresses and the link timers, and the exact bytes written back.

#include "app/QuexIni.h"
#include "app/SerialSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using quex::QuexIni;
using quex::QuexSettings;

/// A serial component whose inventory holds COM1 to COM4.
class FakeSerial final : public quex::IniSerialLine
{
public:
    std::set<int> present{1, 2, 3, 4};
    int port = 1;
    int baud = 19200;
    bool rtsCts = false;

    // A port missing from the inventory is dropped without a signal and the old one stays.
    // COMPort=7 therefore leaves port at 1, and a caller has to read COMPort() back to learn which
    // port is in use.
    void setCOMPort(int n) override
    {
        if (present.count(n))
            port = n;
    }
    int COMPort() const override { return port; }
    void setBaudrate(int r) override { baud = r; }
    int Baudrate() const override { return baud; }
    void setHandshakeRtsCts(bool on) override { rtsCts = on; }
    bool HandshakeRtsCts() const override { return rtsCts; }
};

class RecordingSink final : public quex::AddressSink
{
public:
    QStringList appended;
    QString shown;
    void appendAddress(const QString& a) override { appended << a; }
    void showAddress(const QString& a) override { shown = a; }
};

struct Harness
{
    QTemporaryDir dir;
    QuexSettings settings;
    FakeSerial serial;
    RecordingSink sink;
    QStringList errors;
    // Works on the members above by reference or pointer, so they are declared first: they exist
    // before ini is built and outlive it. A test may change settings or serial afterwards and the
    // next read or write sees it. Of an error report just the text is kept.
    QuexIni ini{settings, serial, &sink, [this](const QString&, const QString& text) { errors << text; }};

    QString path() const { return dir.filePath(QStringLiteral("QUEX.ini")); }
    // Binary mode keeps the line ends as given. The ASSERT returns from put() alone, so a test
    // goes on after a failed open, though it is marked failed. Leaving the function closes the
    // file, which flushes the bytes before ini reads them.
    void put(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Ends each line with CR LF, the last one too, as the writer does. The result can thus serve as
// input and as expected output.
QByteArray iniFile(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* l : lines)
        out += QByteArray(l) + "\r\n";
    return out;
}

// ------------------------------------------------------------------ reading

struct ReadCase
{
    const char* name;
    QByteArray file;
    // expected
    int autoscan;
    int port;
    // 19200 stands in for rates the reader does not take, such as 300, schnell or 4294968496.
    int baud;
    bool rtsCts;
    // The number of addresses actually stored, which may be below the announced one. For Anzahl
    // QUEX=3 with the list 4,x,6, reading stops at x and 1 drive remains; the 6 is not taken.
    int anzahl;
    QStringList addresses; // appended to the address list, in order
    // The first stored address as text. It is "0" when the search is off and no address was
    // stored, and empty when Autoscan=1 skips the interface lines.
    QString antriebsadresse;
    bool rs485;
    bool master;
    // Put together line by line: the port line gives COM4: and a file ending there leaves it at
    // that; the baud line adds the rest. The port is the one in use, but the rate is the file's
    // own text, so Baudrate=300 reads 300 Baud while the serial line is set to 19200.
    QString verbindungstext;
    // The poll time is a step per drive that depends on the rate, multiplied by the announced
    // count, not the stored one. Three announced drives at 19200 give 3 * 200 = 600, 3 * 2000 =
    // 6000 for the next two and 3 * 500 = 1500, even if two addresses are listed. The last value
    // has a floor of 1000, and a count of 0 is treated like one drive.
    quex::LinkTimings timings;
    // Stays alt.hlp when the line is absent or out of place; QUEX_HILFE= with nothing behind it
    // clears the name.
    QString hilfe;
    QString help;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of a dump of the bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadSettings : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(ReadSettings, AppliesEachLineOrItsFallback)
{
    const ReadCase& c = GetParam();
    Harness h;
    // Settings the file may leave alone start from values that show whether they were kept.
    h.settings.helpFileGerman = QStringLiteral("alt.hlp");
    h.put(c.file);

    // True does not mean that the content made sense: binary junk also expects true.
    EXPECT_TRUE(h.ini.read(h.path()));

    EXPECT_EQ(h.settings.Autoscan, c.autoscan);
    EXPECT_EQ(h.serial.port, c.port);
    EXPECT_EQ(h.serial.baud, c.baud);
    EXPECT_EQ(h.serial.rtsCts, c.rtsCts);
    EXPECT_EQ(h.settings.Anzahl_QUEX, c.anzahl);
    EXPECT_EQ(h.sink.appended, c.addresses);
    EXPECT_EQ(h.settings.Antriebsadresse, c.antriebsadresse);
    // The display gets the same text as the setting. A null QString equals an empty one, so the
    // Autoscan=1 case passes even if showAddress() is not called.
    EXPECT_EQ(h.sink.shown, c.antriebsadresse);
    for (int i = 0; i < c.addresses.size(); ++i)
        EXPECT_EQ(h.settings.adresse(i + 1), c.addresses[i].toInt()) << "address " << i + 1;
    EXPECT_EQ(h.settings.RS485_Betrieb, c.rs485);
    EXPECT_EQ(h.settings.Masteradresse_vorhanden, c.master);
    EXPECT_EQ(h.settings.Verbindungstext, c.verbindungstext);
    EXPECT_EQ(h.settings.timings.statusPollMs, c.timings.statusPollMs);
    EXPECT_EQ(h.settings.timings.linkWatchdogMs, c.timings.linkWatchdogMs);
    EXPECT_EQ(h.settings.timings.parameterLoadTimeoutMs, c.timings.parameterLoadTimeoutMs);
    EXPECT_EQ(h.settings.timings.addressAckMs, c.timings.addressAckMs);
    EXPECT_EQ(h.settings.helpFileGerman, c.hilfe);
    EXPECT_EQ(h.settings.helpFileEnglish, c.help);
    // Bad values fall back silently; none of these files, not even junk, may raise an error
    // report.
    EXPECT_TRUE(h.errors.isEmpty());
}

// The third value tells untouched timers from computed ones: with no usable rate and no drives the
// reader computes 50, 2000, 2000, 1000. Files that have Autoscan=1 or end before the drive count
// expect this set instead.
const quex::LinkTimings kUntouched{}; // 50, 2000, 20000, 1000

// Lines 1-2 and 8-10 shared by most cases.
QByteArray withDrives(const char* port, const char* baud, const char* hs, const char* anzahl,
                      const char* list, const char* rs485 = "RS485=0")
{
    // The order of the lines matters as much as their keys. When QUEXNr stands before Anzahl QUEX,
    // or the two help lines are swapped, the reader does not apply them.
    return iniFile({"QUEX Schnittstellendaten:", "Autoscan=0", port, baud, hs, anzahl, list, rs485,
                    "QUEX_HILFE=Hilfe.hlp", "QUEX_HELP=Help.hlp"});
}

// The cap on the drive count shows in the row with 5000 drives: at 100 ms a drive the poll time
// 12600 stands for 126 drives, and 126 * 2000 = 252000 and 126 * 500 = 63000 follow. Changing the
// cap or a time per drive means new numbers here.
const ReadCase kReadCases[] = {
    {"TwoDrivesCom2At38400",
     withDrives("COMPort=2", "Baudrate=38400", "Hardwarehandshake=1", "Anzahl QUEX=2", "QUEXNr=1,3,",
                "RS485=1"),
     0,
     2,
     38400,
     true,
     2,
     {"1", "3"},
     "1",
     true,
     false,
     "COM2:38400 Baud - address ",
     {200, 4000, 4000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"OneDriveAt1200",
     withDrives("COMPort=3", "Baudrate=1200", "Hardwarehandshake=0", "Anzahl QUEX=1", "QUEXNr=7"),
     0,
     3,
     1200,
     false,
     1,
     {"7"},
     "7",
     false,
     false,
     "COM3:1200 Baud - address ",
     {800, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"AutoscanIgnoresInterfaceLinesButTakesHelpNames",
     iniFile({"x", "Autoscan=1", "COMPort=2", "Baudrate=9600", "Hardwarehandshake=1", "Anzahl QUEX=2",
              "QUEXNr=1,3,", "RS485=1", "QUEX_HILFE=a", "QUEX_HELP=b"}),
     1,
     1,
     19200,
     false,
     0,
     {},
     "",
     false,
     false,
     "",
     kUntouched,
     "a",
     "b"},
    {"Baud300FallsBackTo19200AndKeepsPollInterval",
     withDrives("COMPort=1", "Baudrate=300", "Hardwarehandshake=0", "Anzahl QUEX=2", "QUEXNr=4,5,"),
     0,
     1,
     19200,
     false,
     2,
     {"4", "5"},
     "4",
     false,
     false,
     "COM1:300 Baud - address ",
     {100, 4000, 4000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"ListShorterThanAnnounced",
     withDrives("COMPort=1", "Baudrate=19200", "Hardwarehandshake=0", "Anzahl QUEX=3", "QUEXNr=5,7"),
     0,
     1,
     19200,
     false,
     2,
     {"5", "7"},
     "5",
     false,
     false,
     "COM1:19200 Baud - address ",
     {600, 6000, 6000, 1500},
     "Hilfe.hlp",
     "Help.hlp"},
    {"EmptyListGivesAddress1",
     withDrives("COMPort=1", "Baudrate=19200", "Hardwarehandshake=0", "Anzahl QUEX=1", "QUEXNr="),
     0,
     1,
     19200,
     false,
     1,
     {"1"},
     "1",
     false,
     false,
     "COM1:19200 Baud - address ",
     {200, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"Address200MakesMasterAvailable",
     withDrives("COMPort=1", "Baudrate=57600", "Hardwarehandshake=0", "Anzahl QUEX=2", "QUEXNr=3,200,"),
     0,
     1,
     57600,
     false,
     2,
     {"3", "200"},
     "3",
     false,
     true,
     "COM1:57600 Baud - address ",
     {200, 4000, 4000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"BadEntryAfterFirstCountsOnlyStoredAddresses",
     withDrives("COMPort=1", "Baudrate=19200", "Hardwarehandshake=0", "Anzahl QUEX=3", "QUEXNr=4,x,6,"),
     0,
     1,
     19200,
     false,
     1,
     {"4"},
     "4",
     false,
     false,
     "COM1:19200 Baud - address ",
     {600, 6000, 6000, 1500},
     "Hilfe.hlp",
     "Help.hlp"},
    {"PortMissingFromInventoryIsRefused",
     withDrives("COMPort=7", "Baudrate=4800", "Hardwarehandshake=0", "Anzahl QUEX=1", "QUEXNr=2"),
     0,
     1,
     4800,
     false,
     1,
     {"2"},
     "2",
     false,
     false,
     "COM1:4800 Baud - address ",
     {300, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"NonNumbersKeepSettingsBaudGives19200",
     withDrives("COMPort=zwei", "Baudrate=schnell", "Hardwarehandshake=ja", "Anzahl QUEX=viele", "QUEXNr=1",
                "RS485=nein"),
     0,
     1,
     19200,
     false,
     0,
     {},
     "0",
     false,
     false,
     "COM1:schnell Baud - address ",
     {50, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    // 2^32 + 2 drives and 2^32 + 1200 baud: truncating to 32 bits would give 2 and 1200.
    {"HugeNumbersAreNotNumbers",
     withDrives("COMPort=4294967298", "Baudrate=4294968496", "Hardwarehandshake=4294967297",
                "Anzahl QUEX=4294967298", "QUEXNr=4294967299"),
     0,
     1,
     19200,
     false,
     0,
     {},
     "0",
     false,
     false,
     "COM1:4294968496 Baud - address ",
     {50, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"NoDrivesKeepsTimersRunnable",
     withDrives("COMPort=1", "Baudrate=9600", "Hardwarehandshake=0", "Anzahl QUEX=0", "QUEXNr="),
     0,
     1,
     9600,
     false,
     0,
     {},
     "0",
     false,
     false,
     "COM1:9600 Baud - address ",
     {250, 2000, 2000, 1000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"MoreDrivesThanTheTableHoldsAreCapped",
     withDrives("COMPort=1", "Baudrate=115200", "Hardwarehandshake=0", "Anzahl QUEX=5000", "QUEXNr=9,8"),
     0,
     1,
     115200,
     false,
     2,
     {"9", "8"},
     "9",
     false,
     false,
     "COM1:115200 Baud - address ",
     {12600, 252000, 252000, 63000},
     "Hilfe.hlp",
     "Help.hlp"},
    {"KeysMustStartTheLineAndMatchCase",
     iniFile({"QUEX Schnittstellendaten:", "autoscan=1", "comport=2", " Baudrate=9600", "Hardwarehandshake=1",
              "QUEXNr=5", "Anzahl QUEX=2", "RS485=1", "QUEX_HELP=x", "QUEX_HILFE=y"}),
     0,
     1,
     19200,
     true,
     0,
     {},
     "0",
     true,
     false,
     "",
     {50, 2000, 2000, 1000},
     "alt.hlp",
     ""},
    {"ShortFileLeavesLaterSettings",
     iniFile({"QUEX Schnittstellendaten:", "Autoscan=0", "COMPort=4"}),
     0,
     4,
     19200,
     false,
     0,
     {},
     "0",
     false,
     false,
     "COM4:",
     kUntouched,
     "alt.hlp",
     ""},
    {"LoneLineFeedsAndNoFinalNewline",
     QByteArray(
         "QUEX Schnittstellendaten:\nAutoscan=0\nCOMPort=2\nBaudrate=2400\nHardwarehandshake=0\nAnzahl "
         "QUEX=1\nQUEXNr=12\nRS485=0\nQUEX_HILFE=\nQUEX_HELP=e"),
     0,
     2,
     2400,
     false,
     1,
     {"12"},
     "12",
     false,
     false,
     "COM2:2400 Baud - address ",
     {400, 2000, 2000, 1000},
     "",
     "e"},
    {"BinaryJunk",
     QByteArray("\x00\xff\xfe\x01Autoscan=1\x00\r\x89PNG\r\n\x1a\x00\x00", 20),
     0,
     1,
     19200,
     false,
     0,
     {},
     "0",
     false,
     false,
     "",
     kUntouched,
     "alt.hlp",
     ""},
};

// GoogleTest demands unique names made of letters, digits and underscores here, so a new row needs
// such a name.
INSTANTIATE_TEST_SUITE_P(QuexIni, ReadSettings, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file is no error: read() returns false and reports nothing. The drive count and port
// are preset to unusual values, so the checks show that they are kept.
TEST(QuexIniRead, MissingFileOnlyClearsAutoscan)
{
    Harness h;
    h.settings.Autoscan = 1;
    h.settings.Anzahl_QUEX = 2;
    h.serial.port = 3;

    EXPECT_FALSE(h.ini.read(h.path()));

    EXPECT_EQ(h.settings.Autoscan, 0);
    EXPECT_EQ(h.settings.Anzahl_QUEX, 2);
    EXPECT_EQ(h.serial.port, 3);
    EXPECT_TRUE(h.sink.appended.isEmpty());
    EXPECT_TRUE(h.errors.isEmpty());
}

TEST(QuexIniRead, UnreadableFileIsReportedAndChangesNothingElse)
{
    Harness h;
    h.settings.Autoscan = 1;
    // A directory with the file's name exists but cannot be opened as a file, which forces the
    // error path without touching permissions.
    ASSERT_TRUE(QDir(h.dir.path()).mkdir(QStringLiteral("QUEX.ini")));

    EXPECT_FALSE(h.ini.read(h.path()));

    EXPECT_EQ(h.settings.Autoscan, 0);
    EXPECT_EQ(h.errors.size(), 1);
    EXPECT_EQ(h.serial.port, 1);
}

TEST(QuexIniRead, CommandLineSettingsStandInForTheirLinesAndLeaveTheFileAlone)
{
    struct Row
    {
        const char* name;
        bool file;
        // Port, rate and start address in this order; empty braces leave the file's own line in
        // force.
        quex::IniOverrides overrides;
        int port;
        int baud;
        QStringList addresses;
    };
    const QByteArray file = iniFile({"QUEX Schnittstellendaten:", "Autoscan=1", "COMPort=2", "Baudrate=9600",
                                     "Hardwarehandshake=1", "Anzahl QUEX=2", "QUEXNr=5,7,", "RS485=1",
                                     "QUEX_HILFE=hilfe.html", "QUEX_HELP=help.html"});
    const Row rows[] = {
        // Options make the start address a drive even where the file asks for a search; the
        // lines they do not replace count as the file says (the search had skipped them).
        {"AllThree", true, {3, 38400, 9}, 3, 38400, {"9"}},
        {"PortOnly", true, {4, {}, {}}, 4, 9600, {"5", "7"}},
        {"AddressOnly", true, {{}, {}, 12}, 2, 9600, {"12"}},
        {"NoFile", false, {3, 57600, 9}, 3, 57600, {"9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        if (row.file)
            h.put(file);
        // The result tells whether a file was read, not whether the options took effect: NoFile
        // expects false, yet its port, rate and address are set.
        EXPECT_EQ(h.ini.read(h.path(), row.overrides), row.file);
        EXPECT_EQ(h.settings.Autoscan, 0);
        EXPECT_EQ(h.serial.port, row.port);
        EXPECT_EQ(h.serial.baud, row.baud);
        EXPECT_EQ(h.sink.appended, row.addresses);
        // A start address replaces the whole list, so AddressOnly has one drive although the file
        // announces two.
        EXPECT_EQ(h.settings.Anzahl_QUEX, row.addresses.size());
        if (row.file) {
            EXPECT_TRUE(h.serial.rtsCts);
            EXPECT_TRUE(h.settings.RS485_Betrieb);
            EXPECT_EQ(h.settings.helpFileGerman, QStringLiteral("hilfe.html"));
        }
        EXPECT_EQ(h.bytes(), row.file ? file : QByteArray());
        EXPECT_TRUE(h.errors.isEmpty());
    }
}

// ------------------------------------------------------------------ writing

TEST(QuexIniWrite, TwoDrivesOnCom2AreWrittenByteExact)
{
    Harness h;
    h.serial.port = 2;
    h.settings.Anzahl_QUEX = 2;
    h.settings.setAdresse(1, 1);
    h.settings.setAdresse(2, 3);

    ASSERT_TRUE(h.ini.write(QStringLiteral("1"), h.path()));

    // Two addresses come out in slot order with a comma after each; a single drive is written
    // without one, as in QUEXNr=17. The reader takes lists with and without the last comma.
    EXPECT_EQ(h.bytes(), QByteArray("QUEX Schnittstellendaten:\r\n"
                                    "Autoscan=0\r\n"
                                    "COMPort=2\r\n"
                                    "Baudrate=19200\r\n"
                                    "Hardwarehandshake=0\r\n"
                                    "Anzahl QUEX=2\r\n"
                                    "QUEXNr=1,3,\r\n"
                                    "RS485=0\r\n"
                                    "QUEX_HILFE=\r\n"
                                    "QUEX_HELP=\r\n"));
}

TEST(QuexIniWrite, HoldToJogIsAnEleventhLineThatLeavesTheOthersAlone)
{
    Harness h;
    const QByteArray ten = iniFile({"QUEX Schnittstellendaten:", "Autoscan=1", "COMPort=3", "Baudrate=9600",
                                    "Hardwarehandshake=0", "Anzahl QUEX=1", "QUEXNr=7", "RS485=0",
                                    "QUEX_HILFE=de.chm", "QUEX_HELP=en.chm"});
    h.put(ten);
    // Edits the stored file and does not dump the settings: h.settings was not loaded from it, yet
    // Autoscan=1 and COMPort=3 survive, where write() would give Autoscan=0 and COMPort=1.
    ASSERT_TRUE(h.ini.storeHoldToJog(true, QStringLiteral("7"), h.path()));
    EXPECT_EQ(h.bytes(), ten + "Halten_zum_Fahren=1\r\n");

    QuexSettings fresh;
    // No sink and no error handler are passed. Autoscan=1 makes the reader skip the address lines,
    // but the eleventh line is still taken.
    QuexIni reader{fresh, h.serial, nullptr, {}};
    ASSERT_TRUE(reader.read(h.path()));
    EXPECT_TRUE(fresh.holdToJog);
    EXPECT_EQ(fresh.Autoscan, 1);

    // Switched off, the file is again the ten lines every installation reads.
    ASSERT_TRUE(h.ini.storeHoldToJog(false, QStringLiteral("7"), h.path()));
    EXPECT_EQ(h.bytes(), ten);
}

TEST(QuexIniWrite, WithNoDriveKnownTheCurrentAddressBecomesTheOnlyOne)
{
    Harness h;
    h.settings.Autoscan = 1; // a searching start still writes Autoscan=0
    h.serial.baud = 250000; // a rate the file does not know is written as it is

    // Not a pure query: with no drive stored it enters the given address in slot 1 and sets the
    // count to 1, which the last two checks confirm.
    const QStringList lines = h.ini.fileLines(QStringLiteral("17"));

    EXPECT_EQ(lines.mid(1, 7), (QStringList{"Autoscan=0", "COMPort=1", "Baudrate=250000",
                                            "Hardwarehandshake=0", "Anzahl QUEX=1", "QUEXNr=17", "RS485=0"}));
    EXPECT_EQ(h.settings.Anzahl_QUEX, 1);
    EXPECT_EQ(h.settings.adresse(1), 17);
}

TEST(QuexIniWrite, WrittenFileReadsBackTheSameSettings)
{
    Harness out;
    out.serial.port = 3;
    out.serial.baud = 57600;
    out.serial.rtsCts = true;
    out.settings.Anzahl_QUEX = 3;
    for (int n : {1, 2, 3})
        out.settings.setAdresse(n, n * 10);
    out.settings.RS485_Betrieb = true;
    out.settings.helpFileGerman = QStringLiteral("Hilfe für Geräte.hlp");
    out.settings.helpFileEnglish = QStringLiteral("Help.hlp");
    ASSERT_TRUE(out.ini.write(QStringLiteral("10"), out.path()));
    // Windows-1252, not UTF-8: "ü" is one byte.
    EXPECT_TRUE(out.bytes().contains("QUEX_HILFE=Hilfe f\xfcr Ger\xe4te.hlp\r\n"));

    Harness in;
    // Starts at the opposite value, so the 0 expected below must come from the file.
    in.settings.Autoscan = 1;
    ASSERT_TRUE(in.ini.read(out.path()));

    EXPECT_EQ(in.settings.Autoscan, 0);
    EXPECT_EQ(in.serial.port, 3);
    EXPECT_EQ(in.serial.baud, 57600);
    EXPECT_TRUE(in.serial.rtsCts);
    EXPECT_EQ(in.settings.Anzahl_QUEX, 3);
    EXPECT_EQ(in.sink.appended, (QStringList{"10", "20", "30"}));
    EXPECT_TRUE(in.settings.RS485_Betrieb);
    EXPECT_EQ(in.settings.helpFileGerman, out.settings.helpFileGerman);
    EXPECT_EQ(in.settings.helpFileEnglish, out.settings.helpFileEnglish);
}

TEST(QuexIniWrite, FailureIsReportedAndLeavesNoFile)
{
    Harness h;
    // The parent of the target is a plain file, so nothing can be created there.
    h.put("QUEX Schnittstellendaten:\r\n");
    const QString impossible = h.path() + QStringLiteral("/QUEX.ini");

    EXPECT_FALSE(h.ini.write(QStringLiteral("1"), impossible));

    EXPECT_EQ(h.errors.size(), 1);
    EXPECT_EQ(h.bytes(), QByteArray("QUEX Schnittstellendaten:\r\n"));
}

} // namespace
