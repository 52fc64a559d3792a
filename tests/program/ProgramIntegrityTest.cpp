// The program reaches the drive and the file as the user wrote it, or the user is told why not:
// the bytes on the line, the bytes of the saved file and the editor's state.

#include "ProgramFixture.h"

#include <QLabel>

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

} // namespace
