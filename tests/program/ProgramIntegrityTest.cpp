// The program reaches the drive and the file as the user wrote it, or the user is told why not:
// the bytes on the line, the bytes of the saved file and the editor's state.

#include "ProgramFixture.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programtest::ProgramRig;
using Lamp = quex::ProgramEditorView::Lamp;

const QByteArray kListing = "\n\rV=100 E\n\rL1 W=0 E\n\rok";

/// Answers like the drive, with the program above for "list" (or silence when the drive is
/// mute); the queue is first filled with plain queries that keep the line busy for busyMs.
struct ReadRig : ProgramRig
{
    explicit ReadRig(bool mute = false)
    {
        answerAsDrive([mute](const QByteArray& line) -> std::optional<QByteArray> {
            if (line == "#1list")
                return mute ? QByteArray() : kListing;
            if (line == "#1P1?")
                return QByteArray("ok");
            return std::nullopt;
        });
    }
    void keepLineBusy(int commands)
    {
        for (int i = 0; i < commands; ++i)
            ctx().send("P1?", quex::CommandKind::Plain);
    }
    qint64 listSentAt() const
    {
        for (const auto& w : port.writes)
            if (w.bytes == "#1list\r")
                return w.at;
        return -1;
    }
};

TEST(ProgramReadTimeout, CountsFromTheMomentTheRequestGoesOnTheLine)
{
    // 900 queries answered 5 ms each keep "list" waiting far longer than the time-out.
    ReadRig rig;
    rig.setProgram({"old"});
    rig.keepLineBusy(900);
    rig.feature.transfer().QUEX_oeffnen();
    rig.settle(12000);
    ASSERT_GT(rig.listSentAt(), quex::ProgramTransfer::kReadTimeoutMs);
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", "L1 W=0 E"}));
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 1);
    EXPECT_FALSE(rig.feature.session().Programm_lesen);
}

TEST(ProgramReadTimeout, GivesUpOnADriveSilentAfterTheRequest)
{
    ReadRig rig(/*mute=*/true);
    rig.keepLineBusy(300);
    rig.feature.transfer().QUEX_oeffnen();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 1000 && rig.listSentAt() < 0; ++i)
            rig.settle(10);
        return rig.listSentAt() >= 0;
    }());
    const qint64 sent = rig.listSentAt();
    rig.clock.advance(sent + quex::ProgramTransfer::kReadTimeoutMs - 10 - rig.clock.nowMs());
    EXPECT_TRUE(rig.feature.session().Programm_lesen);
    rig.clock.advance(20);
    EXPECT_FALSE(rig.feature.session().Programm_lesen);
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
}

QStringList numbered(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("V=%1").arg(i);
    return l;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LengthCase
{
    const char* name;
    QStringList program;
    int sent; // lines between "new" and "quit"; -1: the write is refused
};

TEST(ProgramLength, AProgramTheDriveCannotHoldIsRefusedBeforeAnythingGoesOut)
{
    QStringList withPrefixOnly = numbered(1000);
    withPrefixOnly[500] = QStringLiteral("#12");
    QStringList endsEarly = numbered(1200);
    endsEarly[600] = QString();
    for (const LengthCase& c : std::vector<LengthCase>{{"999 lines", numbered(999), 999},
                                                        {"1000 lines", numbered(1000), -1},
                                                        {"1000 lines, one only an address", withPrefixOnly, 999},
                                                        {"1200 lines, the 601st empty", endsEarly, 600}}) {
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from a file" : ", from the drive"));
            ProgramRig rig;
            rig.answerAsDrive();
            rig.ctx().startStatusPolling();
            rig.setProgram(c.program);
            rig.feature.session().Programm_neu = fromFile; // a file's program asks before it overwrites
            rig.feature.transfer().writeButtonClick();
            if (c.sent < 0) {
                ASSERT_EQ(rig.view.messages.size(), 1);
                const QString& message = rig.view.messages.first();
                EXPECT_TRUE(message.contains(QLatin1String("1000")) && message.contains(QLatin1String("999")))
                    << message.toStdString();
                EXPECT_FALSE(rig.dialog.isVisible());
                rig.settle(1000);
                EXPECT_TRUE(rig.writtenLines().isEmpty());
                EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
                EXPECT_EQ(rig.editor().lines(), c.program);
                continue;
            }
            if (fromFile) {
                ASSERT_TRUE(rig.dialog.isVisible());
                rig.dialog.okClick();
            }
            rig.settle(30000);
            QByteArrayList expected{"#1TROFF", "#1S", "#1new"};
            for (const QString& line : c.program.mid(0, c.sent + 1)) {
                if (line != QLatin1String("#12") && expected.size() < 3 + c.sent)
                    expected << "#1" + line.toLatin1();
            }
            expected << "#1quit";
            EXPECT_EQ(rig.writtenLines(), expected);
            EXPECT_TRUE(rig.view.messages.isEmpty()) << rig.view.messages.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST(ProgramLength, SavingKeepsEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.prg"));
    ProgramRig rig;
    rig.feature.hooks().askSavePath = [path] { return path; };
    QStringList program = numbered(1200);
    program[700] = QString(); // the end of what a write sends, not of the file
    rig.setProgram(program);
    rig.feature.editorOps().FileSpeichernClick();
    EXPECT_EQ(fileBytes(path), (program.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(rig.view.messages.isEmpty());
}

} // namespace
