// Writing the whole table into the drive, storing and resetting: the lines on the wire, the
// read-back and its report, the end of the write and the read that follows.

#include "OperationsFakes.h"
#include "link/LinkFixture.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterWrite.h"
#include "params/WriteReport.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace quex;
using paramstest::RecordingOperationsView;
using C = ParameterGridCells;

namespace {

/// A drive that keeps what it is given: queries answer the value, writes answer "ok"; names in
/// refused answer with a message, names in rounded keep a value of their own.
struct ValueDrive
{
    // The form of the line picks the answer: a trailing '?' reads from values, an '=' writes, and
    // a line with neither, such as "#3TROFF" or "#3psave", gets a bare "ok". A query after a write
    // therefore shows what was really kept, not what was sent.
    QByteArray answer(const QByteArray& line)
    {
        // The first '3' is the address digit, because the rig's address is "3": "#3P1030=3" gives
        // "P1030=3", and the later threes do no harm.
        QByteArray cmd = line.mid(line.indexOf("3") + 1); // after "#3"
        if (cmd.endsWith('?')) {
            cmd.chop(1);
            // The unit behind the value makes the read-back cope with it: "P47=360 mm" has to
            // count as 360.
            return values.contains(cmd) ? cmd + '=' + values.value(cmd) + " mm"
                                        : "**Unbekannter Parameter " + cmd;
        }
        const qsizetype eq = cmd.indexOf('=');
        if (eq < 0)
            return "ok";
        const QByteArray name = cmd.left(eq);
        // A refused write leaves the stored value alone. The text behind "**" comes back as the
        // detail of the report row.
        if (refused.contains(name))
            return "**Wert ausserhalb Bereich " + cmd;
        // With P1019 rounded to 31, a write of 30 is still answered "ok" but 31 is stored, so only
        // the read-back can tell the difference.
        values[name] = rounded.contains(name) ? rounded.value(name) : cmd.mid(eq + 1);
        return "ok";
    }
    QHash<QByteArray, QByteArray> values, rounded;
    QByteArrayList refused;
};

struct WriteRig
{
    // Puts the link into the state a write starts from: port open, address "3", connected. Full
    // reads and drive messages are only counted, so a test can check that they happened without a
    // real read or notice.
    WriteRig()
    {
        rig.port.active = true;
        ctx().Antriebsadresse = "3";
        ctx().Verbunden = true;
        batch.registerKinds(rig.link.dispatcher());
        batch.setUserWait([this] { return view.driveNoticeOpen(); });
        write.setFullRead([this] { ++reads; });
        // The connection ends with scope, which is the last member and so the first to be
        // destroyed; the link that sends the signal outlives it.
        QObject::connect(&ctx().events, &LinkEvents::driveMessage, &scope, [this] { ++notices; });
    }
    LinkContext& ctx() { return rig.ctx(); }
    // Rows count from 1 and Zeilenanzahl is one past the last filled row: twelve rows give 13, an
    // empty list gives 1.
    void setRows(const QList<QStringList>& rows) // name, value; every row has a text
    {
        int r = 0;
        for (const QStringList& row : rows) {
            ++r;
            grid.setCell(r, C::TextColumn, QStringLiteral("text"));
            grid.setCell(r, C::NameColumn, row[0]);
            grid.setCell(r, C::ValueColumn, row[1]);
        }
        catalogue.Zeilenanzahl = r + 1;
    }
    // A test that leaves this out has no ValueDrive behind the port; the silent drive is played
    // that way.
    void useDrive()
    {
        rig.answerWith([this](const QByteArray& line) { return drive.answer(line); });
    }
    /// name -> outcome of the last report.
    QHash<QString, ReportRow::Outcome> outcomes() const
    {
        // Needs at least one report, since constLast() may not be called on an empty list. The
        // name is the key, so of two rows with the same name only the later one would remain.
        QHash<QString, ReportRow::Outcome> out;
        for (const ReportRow& r : view.reports.constLast().rows())
            out.insert(r.name, r.outcome);
        return out;
    }

    // The order of the members matters: batch and write take the context of rig, and write also
    // takes catalogue, grid, view and batch, so all of these have to be declared before it.
    linktest::LinkRig rig;
    ParCatalogue catalogue;
    ParameterGrid grid;
    RecordingOperationsView view;
    ParameterBatch batch{rig.ctx()};
    ParameterWrite write{rig.ctx(), catalogue, grid, view, view, batch};
    ValueDrive drive;
    int reads = 0;
    int notices = 0;
    QObject scope;
};

// The rule looks at name and value together: P1034 is skipped with 6 but not with 5. It is not the
// only filter, as P1201 with 1 passes here and is still held back by writeAll in the next test.
TEST(ParameterWrite, SkipRules)
{
    struct Case
    {
        const char* name;
        const char* value;
        bool skipped;
    };
    const Case cases[] = {
        {"P1019", "30", false}, {"P134", "ON", true},   {"P1034", "6", true},  {"P1034", "5", false},
        {"P1201", "1", false},  {"O1", "1", true},      {"P1043", "0", true},  {"P1004", "0", true},
        {"P0", "0", true},      {"P51", "", true},      {"", "5", true},       {"P1031", "RS", true},
        {"P336", "POS0", true}, {"P1000", "OFF", true}, {"P47", "360", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skippedInTableWrite(QString::fromLatin1(c.name), QString::fromLatin1(c.value)), c.skipped)
            << c.name << "=" << c.value;
}

TEST(ParameterWrite, WritesEveryWritableRowReadsItBackAndReportsEachOutcome)
{
    WriteRig w;
    w.ctx().mode.enterTrace();
    w.drive.refused = {"P1020"};
    w.drive.rounded = {{"P1018", "12.5"}};
    w.useDrive();
    // Names stand here as the table shows them, with additions such as " (W)"; on the wire and in
    // the report only "P47" is left.
    w.setRows({{"P47 (W)", "360"},
               {"P134", "ON"},
               {"P1201 (O1)", "1"},
               {"P1034", "6"},
               {"P336", "1"},
               {"P1050", "7"},
               {"P1117", "9600"},
               {"P1020", "99999"},
               {"P1018", "12.50"},
               {"P1019", "30"},
               {"P1030", "3"},
               {"P51", "5000"}});
    // Row 10 is P1019. It has to be written all the same, and P1030 and P51 below it still have to
    // be handled.
    w.grid.setCell(10, C::TextColumn, QString()); // a row without text ends nothing
    w.write.writeAll();
    // Checked before the clock moves: the window is locked, the notice is up and trace mode is
    // left as soon as the write starts, not with the first answer.
    EXPECT_FALSE(w.rig.view.windowEnabled);
    EXPECT_TRUE(w.view.writingNotice);
    EXPECT_FALSE(w.ctx().mode.tracing());
    w.rig.clock.advance(500);

    // All values go out first, in table order, and the queries follow in the same order. P1020 was
    // refused, so it is not queried. The tests below that start without trace mode expect no "#3s"
    // after TROFF.
    EXPECT_EQ(w.rig.writtenLines(),
              QByteArrayList({"#3TROFF", "#3s", "#3P47=360", "#3P1020=99999", "#3P1018=12.50", "#3P1019=30",
                              "#3P1030=3", "#3P47?", "#3P1018?", "#3P1019?", "#3P1030?"}));
    EXPECT_EQ(w.notices, 0); // a refusal is reported, not put in front of the user one by one
    ASSERT_EQ(w.view.reports.size(), 1);
    using O = ReportRow;
    // P1018 was sent as 12.50 and read back as "12.5 mm", which still counts as confirmed: neither
    // the trailing zero nor the unit makes a difference.
    const QHash<QString, O::Outcome> expected = {
        {"P47", O::Confirmed},   {"P134", O::Skipped},    {"P1201", O::Skipped},   {"P1034", O::Skipped},
        {"P336", O::Skipped},    {"P1050", O::Skipped},   {"P1117", O::Skipped},   {"P1020", O::Refused},
        {"P1018", O::Confirmed}, {"P1019", O::Confirmed}, {"P1030", O::Confirmed}, {"P51", O::Skipped}};
    EXPECT_EQ(w.outcomes(), expected);
    const WriteReport& report = w.view.reports.constFirst();
    EXPECT_FALSE(report.clean());
    // The checks in this loop would pass unnoticed if a name were absent; the comparison of all
    // outcomes above makes sure that each of them is there.
    for (const ReportRow& r : report.rows()) {
        if (r.name == QLatin1String("P1020")) {
            EXPECT_EQ(r.detail, QStringLiteral("Wert ausserhalb Bereich P1020=99999"));
        }
        if (r.name == QLatin1String("P1050")) {
            EXPECT_TRUE(r.detail.contains(QStringLiteral("Adresse/Baudrate/Schnittstelle")));
        }
        // The position and the outputs are held back like the link settings, with the reason.
        if (r.name == QLatin1String("P51") || r.name == QLatin1String("P1201")) {
            EXPECT_TRUE(r.detail.contains(QStringLiteral("Position setzen oder einen Ausgang schalten")));
        }
    }
    EXPECT_EQ(w.reads, 1);
    EXPECT_TRUE(w.rig.view.windowEnabled);
    EXPECT_FALSE(w.view.writingNotice);
    EXPECT_FALSE(w.write.writing());
}

// The drive answers "ok" to 30 but holds 31. The answer alone is not enough for Confirmed, and
// readBack keeps the drive's number without its unit.
TEST(ParameterWrite, AValueTheDriveHoldsDifferentlyIsNotConfirmed)
{
    WriteRig w;
    w.drive.rounded = {{"P1019", "31"}};
    w.useDrive();
    w.setRows({{"P1019", "30"}});
    w.write.writeAll();
    w.rig.clock.advance(200);
    EXPECT_EQ(w.outcomes().value("P1019"), ReportRow::NotConfirmed);
    EXPECT_EQ(w.view.reports.constFirst().rows().constFirst().readBack, QStringLiteral("31"));
}

// P1050 is held back by writeAll but goes out when its row is handed to writeRows. The value 3 is
// the address the rig already uses, so the query under "#3" still fits.
TEST(ParameterWrite, ChosenRowsIncludingTheAddressAreWrittenWhenAsked)
{
    WriteRig w;
    w.useDrive();
    w.write.writeRows({{QStringLiteral("Adresse"), {QStringLiteral("P1050"), QStringLiteral("3")}, {}}});
    w.rig.clock.advance(200);
    EXPECT_EQ(w.rig.writtenLines(), QByteArrayList({"#3TROFF", "#3P1050=3", "#3P1050?"}));
    EXPECT_TRUE(w.view.reports.constFirst().clean());
}

TEST(ParameterWrite, ClosedPortSendsNothing)
{
    WriteRig w;
    w.rig.port.active = false;
    w.setRows({{"P1019", "30"}});
    w.write.writeAll();
    w.write.store();
    EXPECT_TRUE(w.ctx().queue.isEmpty());
    EXPECT_FALSE(w.view.writingNotice);
    EXPECT_FALSE(w.write.writing());
}

TEST(ParameterWrite, ASilentDriveGivesTheWindowBack)
{
    WriteRig w;
    w.setRows({{"P1019", "30"}, {"P1020", "50"}});
    w.write.writeAll();
    // An open notice suspends the stall watch, so even three stall times do not end the write.
    // Without the user wait set in the rig, a user who reads slowly would look like a lost
    // connection.
    w.view.noticeOpen = true; // waiting for the user is no stall
    w.rig.clock.advance(3 * ParameterWrite::kStallMs);
    EXPECT_TRUE(w.write.writing());
    w.view.noticeOpen = false;
    w.rig.clock.advance(2 * ParameterWrite::kStallMs);
    EXPECT_FALSE(w.write.writing());
    EXPECT_TRUE(w.ctx().queue.isEmpty());
    EXPECT_TRUE(w.rig.view.windowEnabled);
    EXPECT_EQ(w.rig.view.messages, QStringList{QStringLiteral("keine Verbindung")});
    EXPECT_EQ(w.reads, 0);
    ASSERT_EQ(w.view.reports.size(), 1);
    // The drive never took the line's first command, so neither value went out: the report
    // says so instead of waiting for an answer to them.
    EXPECT_EQ(w.view.reports.constFirst().count(ReportRow::NotSent), 2);
    EXPECT_FALSE(w.view.reports.constFirst().clean());
}

TEST(ParameterWrite, AnInterruptFinishesTheValueOnTheLineAndSendsNothingMore)
{
    WriteRig w;
    w.useDrive();
    w.setRows({{"P1019", "30"}, {"P1020", "50"}, {"P1030", "3"}});
    w.write.writeAll();
    w.rig.clock.advance(8); // TROFF answered, P1019 on the line
    // Reading writtenLines() also empties the record, which is why the check after the interrupt
    // expects no lines at all rather than these two again.
    ASSERT_EQ(w.rig.writtenLines(), QByteArrayList({"#3TROFF", "#3P1019=30"}));
    w.write.interrupt();
    w.rig.clock.advance(500);
    EXPECT_TRUE(w.rig.writtenLines().isEmpty()) << "neither the other values nor a read-back";
    EXPECT_FALSE(w.write.writing());
    EXPECT_TRUE(w.ctx().queue.isEmpty());
    EXPECT_TRUE(w.rig.view.messages.isEmpty()) << "an interrupt is no lost connection";
    ASSERT_EQ(w.view.reports.size(), 1);
    EXPECT_EQ(w.outcomes().value("P1019"), ReportRow::NotConfirmed); // taken, not read back
    EXPECT_EQ(w.outcomes().value("P1020"), ReportRow::NotSent);
    EXPECT_EQ(w.outcomes().value("P1030"), ReportRow::NotSent);
    EXPECT_FALSE(w.view.reports.constFirst().clean());
}

// "psave" is answered "ok" although the drive holds 49 where 50 is expected, so the success of
// storing is judged by the values read back. A leading '-' in the result marks a failure.
TEST(ParameterWrite, StoringAfterACleanReportIsConfirmedByReadingBack)
{
    WriteRig w;
    w.useDrive();
    w.drive.values = {{"P1019", "30"}, {"P1020", "49"}};
    w.write.storeConfirmed(
        {{QStringLiteral("P1019"), QStringLiteral("30")}, {QStringLiteral("P1020"), QStringLiteral("50")}});
    w.rig.clock.advance(200);
    EXPECT_EQ(w.rig.writtenLines(), QByteArrayList({"#3psave", "#3P1019?", "#3P1020?"}));
    ASSERT_EQ(w.view.storeResults.size(), 1);
    EXPECT_TRUE(w.view.storeResults.constFirst().startsWith(u'-')); // one of two differs
    EXPECT_TRUE(w.view.storeResults.constFirst().contains(QStringLiteral("1 von 2")));

    // From here on every line is refused, "psave" included. The drive's text goes into the result
    // without its "**".
    w.rig.answerWith([](const QByteArray&) { return QByteArray("**EEPROM Fehler"); });
    w.write.store();
    w.rig.clock.advance(200);
    EXPECT_EQ(w.view.storeResults.constLast(),
              QStringLiteral("-Speichern im EEPROM fehlgeschlagen: EEPROM Fehler"));
}

TEST(ParameterWrite, StoreAndReset)
{
    WriteRig w;
    w.write.store();
    EXPECT_EQ(w.rig.writtenLines(), QByteArrayList{"#3psave"});
    w.ctx().queue.drop();

    struct Case
    {
        bool terminal, yes, ok;
        int questions;
        bool sent;
    };
    // The first question is answered by yes, the second by ok. A no ends it after one question, a
    // missing ok after two, and an open terminal prevents both questions although the answers
    // would agree.
    const Case cases[] = {{false, true, true, 2, true},
                          {false, false, true, 1, false},
                          {false, true, false, 2, false},
                          {true, true, true, 0, false}};
    for (const Case& c : cases) {
        // A fresh rig for each case, because the questions, reads and written lines add up within
        // one rig.
        WriteRig r;
        if (c.terminal)
            r.ctx().mode.openTerminal();
        else
            r.ctx().mode.closeTerminal();
        r.view.answerYes = c.yes;
        r.view.answerOk = c.ok;
        r.write.reset();
        EXPECT_EQ(r.view.questions, c.questions);
        EXPECT_EQ(r.rig.writtenLines(), c.sent ? QByteArrayList{"#3P1004=3"} : QByteArrayList{});
        EXPECT_EQ(r.reads, 1); // a new read in every case
    }
}

} // namespace
