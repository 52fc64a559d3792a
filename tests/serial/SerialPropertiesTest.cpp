// Property rules of TSerial and its settings record.

#include "serial/TCOMManager.h"
#include "serial/TSerial.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quex;

namespace {

// Checks which values TSerial's setters store, and how its settings travel through a record and a
// text form, all without opening a port. A table of cases feeds one parameterised test: each case
// acts on a new TSerial, then reads one property back as an int, so enums and flags fit the same
// table. The limits depend on each other, which makes the order of setter calls part of many
// cases. The record tests share one builder of non-default settings and compare whole records.
struct PropertyCase
{
    const char* name;
    std::function<void(TSerial&)> act;
    std::function<int(const TSerial&)> read;
    int expected;
};

// GoogleTest finds this by argument lookup and prints the case name on failure; without it, it
// would dump the bytes of the struct.
void PrintTo(const PropertyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PropertyRule : public ::testing::TestWithParam<PropertyCase>
{};

TEST_P(PropertyRule, SetterStoresTheRuledValue)
{
    TSerial serial;
    GetParam().act(serial);
    EXPECT_EQ(GetParam().read(serial), GetParam().expected);
}

// Captures v by value, because the returned function runs long after this call has ended.
const auto baud = [](int v) { return [v](TSerial& s) { s.setBaudrate(v); }; };
const auto readBaud = [](const TSerial& s) { return s.Baudrate(); };
const auto readXOff = [](const TSerial& s) { return s.XOffLimit(); };
const auto readXOn = [](const TSerial& s) { return s.XOnLimit(); };

// The main window's port definition, applied in the order its properties are stored.
void mainWindowDefinition(TSerial& s)
{
    s.setBufSizeTrm(4096);
    // The smaller buffer pulls XOff from its default 8192 down to 4096. After that 1600 lies above
    // the default XOn of 512, and 400 lies below 1600, so both limits are stored as given.
    s.setBufSizeRec(4096);
    s.setXOffLimit(1600);
    s.setXOnLimit(400);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. In the first case both divisions are integer ones: the divisor is 164 and the
// stored rate 56195. 115200 divides evenly by 80 and is therefore kept.
INSTANTIATE_TEST_SUITE_P(
    Rules, PropertyRule,
    ::testing::Values(
        PropertyCase{"baud56000_to_divisor", baud(56000), readBaud, 9216000 / (9216000 / 56000)},
        PropertyCase{"baud30_to_50", baud(30), readBaud, 50},
        PropertyCase{"baud_above_max", baud(5000000), readBaud, 921600},
        PropertyCase{"baud115200_kept", baud(115200), readBaud, 115200},
        PropertyCase{"baud_negative", baud(-1), readBaud, 50},
        PropertyCase{"bufrec_min", [](TSerial& s) { s.setBufSizeRec(1000); },
                     [](const TSerial& s) { return s.BufSizeRec(); }, 4096},
        PropertyCase{"bufrec_lowers_xoff", [](TSerial& s) { s.setBufSizeRec(1000); }, readXOff, 4096},
        PropertyCase{"buftrm_min", [](TSerial& s) { s.setBufSizeTrm(-5); },
                     [](const TSerial& s) { return s.BufSizeTrm(); }, 4096},
        PropertyCase{"main_window_xoff", mainWindowDefinition, readXOff, 1600},
        PropertyCase{"main_window_xon", mainWindowDefinition, readXOn, 400},
        PropertyCase{"xon_not_below_xoff",
                     [](TSerial& s) {
                         mainWindowDefinition(s);
                         // XOn has to stay below XOff, so 2000 is cut to 1600 - 1 = 1599.
                         s.setXOnLimit(2000);
                     },
                     readXOn, 1599},
        PropertyCase{"xoff_not_above_xon",
                     [](TSerial& s) {
                         mainWindowDefinition(s);
                         // The limit being set gives way, not the other one: XOn stays at 400 and
                         // XOff stops at 401.
                         s.setXOffLimit(100);
                     },
                     readXOff, 401},
        PropertyCase{"xoff_capped_by_bufrec", [](TSerial& s) { s.setXOffLimit(100000); }, readXOff, 16384},
        PropertyCase{"xon_never_negative", [](TSerial& s) { s.setXOnLimit(-7); }, readXOn, 0},
        PropertyCase{"bufrec_lowers_xon_below_xoff",
                     [](TSerial& s) {
                         // 8000 is accepted under the default XOff of 8192. The buffer of 4096
                         // then lowers XOff to 4096, which in turn pushes XOn down to 4095.
                         s.setXOnLimit(8000);
                         s.setBufSizeRec(4096);
                     },
                     readXOn, 4095},
        PropertyCase{"datasize_clamped_high", [](TSerial& s) { s.setDataSize(99999); },
                     [](const TSerial& s) { return s.DataSize(); }, 16384},
        PropertyCase{"datasize_clamped_low", [](TSerial& s) { s.setDataSize(-1); },
                     [](const TSerial& s) { return s.DataSize(); }, 0},
        PropertyCase{"rectimeout_negative", [](TSerial& s) { s.setRecTimeOut(-3); },
                     [](const TSerial& s) { return s.RecTimeOut(); }, 0},
        PropertyCase{"trmtimeout_negative", [](TSerial& s) { s.setTrmTimeOut(-3); },
                     [](const TSerial& s) { return s.TrmTimeOut(); }, 0},
        PropertyCase{"parity_sets_check", [](TSerial& s) { s.setParityBit(TParityBit::even); },
                     [](const TSerial& s) { return int(s.ParityCheck()); }, 1},
        PropertyCase{"parity_none_clears_check",
                     [](TSerial& s) {
                         // A real parity comes first so that none has a check to clear.
                         s.setParityBit(TParityBit::mark);
                         s.setParityBit(TParityBit::none);
                     },
                     [](const TSerial& s) { return int(s.ParityCheck()); }, 0},
        PropertyCase{"comport_unlisted_ignored",
                     [](TSerial& s) {
                         // Zero is accepted even though it is no listed port, and gives a known
                         // start; 77 must then leave it alone. The case relies on no port 77 being
                         // listed.
                         s.setCOMPort(0);
                         s.setCOMPort(77);
                     },
                     [](const TSerial& s) { return s.COMPort(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialDefaults, NewComponentHasTheDocumentedValues)
{
    TSerial s;
    EXPECT_EQ(s.Baudrate(), 9600);
    EXPECT_EQ(s.DataBits(), TDataBits::db_8);
    EXPECT_EQ(s.BufSizeRec(), 16384);
    EXPECT_EQ(s.XOffLimit(), 8192);
    EXPECT_EQ(s.XOnLimit(), 512);
    EXPECT_EQ(s.ErrorChar(), '?');
    EXPECT_EQ(s.EofChar(), 26);
    EXPECT_EQ(s.EventChar(), 13);
    EXPECT_TRUE(s.EnableEvents());
    EXPECT_TRUE(s.SyncWait());
    EXPECT_FALSE(s.SyncEventHandling());
    EXPECT_FALSE(s.Active());
    // The default port is the first one listed, which depends on the machine, so the expected
    // number is taken from the list, or 0 when it is empty.
    const auto& ports = COMManager().Ports();
    EXPECT_EQ(s.COMPort(), ports.Count() > 0 ? ports.Entry(0).Number : 0);
}

TEST(SerialClosed, PortZeroRefusesToOpenAndClosedTransfersDoNothing)
{
    TSerial s;
    s.setCOMPort(0);
    EXPECT_FALSE(s.Open());
    // setActive reports no failure, so the refusal shows only in Active.
    s.setActive(true);
    EXPECT_FALSE(s.Active());
    char buf[4] = {};
    EXPECT_TRUE(s.RecString().isEmpty());
    EXPECT_EQ(s.TrmString("abc"), 0);
    EXPECT_EQ(s.TrmBuffer("abc", 3), 0);
    EXPECT_EQ(s.RecBuffer(buf, 4), 0);
    EXPECT_EQ(s.RecCount(), 0);
    EXPECT_EQ(s.TrmCount(), 0);
}

TSerialSettings unusualSettings()
{
    TSerial s;
    // Port 0 keeps the record independent of the ports the machine has.
    s.setCOMPort(0);
    s.setBaudrate(19200);
    s.setDataBits(TDataBits::db_7);
    s.setParityBit(TParityBit::odd);
    s.setStopBits(TStopBits::sb_2);
    s.setBufSizeTrm(5000);
    s.setBufSizeRec(6000);
    s.setXOnLimit(100);
    s.setXOffLimit(5000);
    // The final limits keep 4000 below 5000, and 5000 within the 6000 byte buffer, so no rule
    // alters them.
    s.setXOnLimit(4000);
    s.setHandshakeRtsCts(true);
    s.setXOnChar(1);
    s.setEventChar('\n');
    s.setAbortOnError(true);
    s.setRecTimeOut(20);
    TSerialSettings r;
    s.GetSettings(r);
    return r;
}

TEST(SerialSettingsRecord, RestoresEveryFieldWhatEverTheCurrentLimits)
{
    const TSerialSettings wanted = unusualSettings();
    ASSERT_EQ(wanted.valid, 1);
    TSerial target;
    target.setCOMPort(0);
    // Applied naively, the record would be bent by these limits: XOff 5000 would be capped at 4096
    // if set before the buffer, and XOn 4000 cut to 1599 if set before XOff.
    mainWindowDefinition(target); // limits far from the record's: the order of setters matters
    target.SetSettings(wanted);
    TSerialSettings got;
    target.GetSettings(got);
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(target.ParityCheck());
}

TEST(SerialSettingsRecord, InvalidRecordChangesNothing)
{
    TSerialSettings r = unusualSettings();
    // The other fields still differ from the target's defaults, such as 19200 against 9600 baud,
    // so a partly applied record would show.
    r.valid = 0;
    TSerial target;
    TSerialSettings before;
    target.GetSettings(before);
    target.SetSettings(r);
    TSerialSettings after;
    target.GetSettings(after);
    EXPECT_EQ(after, before);
}

TEST(SerialSettingsRecord, DamagedOrdinalsKeepTheCurrentValue)
{
    TSerial target;
    TSerialSettings r;
    target.GetSettings(r);
    // Neither number belongs to a value of its enum. Such a field is skipped on its own, and the
    // target keeps what it had.
    r.DataBits = 9;
    r.ParityBit = 200;
    target.SetSettings(r);
    EXPECT_EQ(target.DataBits(), TDataBits::db_8);
    EXPECT_EQ(target.ParityBit(), TParityBit::none);
}

TEST(SerialSettingsRecord, TextFormRoundTripsAndRejectsDamage)
{
    TSerial s;
    const TSerialSettings wanted = unusualSettings();
    const QString text = s.SettingsToString(wanted);
    TSerialSettings back;
    ASSERT_TRUE(s.StringToSettings(text, back));
    EXPECT_EQ(back, wanted);

    // One record serves all the bad texts: empty, not a number, a renamed key and a value out of
    // range. It must stay invalid after each of them.
    TSerialSettings untouched;
    for (const QString& bad :
         {QString(), QStringLiteral("COMPort=x"),
          QString(text).replace(QStringLiteral("Baudrate="), QStringLiteral("Baud=")),
          QString(text).replace(QStringLiteral("DataBits=3"), QStringLiteral("DataBits=300"))}) {
        EXPECT_FALSE(s.StringToSettings(bad, untouched)) << bad.toStdString();
        EXPECT_EQ(untouched.valid, 0);
    }
}

} // namespace
