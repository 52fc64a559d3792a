// What quex-cli decides before it touches a port: whether a value or a file may go to the
// drive, whether an output path can be written, and whether the line is RS232 or RS485.

#include "cli/InputChecks.h"
#include "cli/LineInterfaceChoice.h"
#include "params/ParameterFileCheck.h"
#include "params/ParameterValue.h"
#include "program/ProgramDiscardLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quexcli::LineInterface;

namespace {

// Opening with WriteOnly empties the file first, so a test can write one path again and again with
// new content. The QFile closes as it goes out of scope, so the bytes are on disk before the check
// under test reads them. A failed ASSERT leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ParameterValue, OnlyOneNumberOrTheParametersOwnWordMayGoOnTheLine)
{
    struct Case
    {
        const char* name;
        const char* value;
        bool ok;
    };
    // Words belong to a parameter and count in their exact case: ON passes for P134, but not for
    // P41, and "on" passes for neither. A number may have its point first or last, yet needs a
    // digit.
    const Case cases[] = {
        {"P41", "300", true},
        {"P41", "-12.5", true},
        {"P41", "+7", true},
        {"P41", ".5", true},
        {"P41", "5.", true},
        {"P134", "ON", true},
        {"P1031", "LF", true},
        {"P1043", "POS0", true},
        // A second command, a stray character, two points, a sign alone, words of another
        // parameter, nothing, and a value far longer than any the drive holds.
        {"P41", "300P1050=7", false},
        {"P41", "12x34", false},
        {"P41", "1.2.3", false},
        {"P41", "-", false},
        {"P41", "ON", false},
        {"P134", "on", false},
        {"P41", "", false},
        {"P41", "3 00", false},
        {"P41", "1#2", false},
        {"P41", "12345678901234567", false},
    };
    // An empty problem text means accepted, so isEmpty() is compared with ok; the streamed name
    // and value tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(
            quex::parameterValueProblem(QString::fromLatin1(c.name), QString::fromLatin1(c.value)).isEmpty(),
            c.ok)
            << c.name << "=" << c.value;
    // The whole name has to match: XP1050 contains a good name and P10500 begins with one, and
    // both are refused.
    EXPECT_TRUE(quex::parameterNameProblem(u"P1050").isEmpty());
    EXPECT_FALSE(quex::parameterNameProblem(u"XP1050").isEmpty());
    EXPECT_FALSE(quex::parameterNameProblem(u"P10500").isEmpty());
}

TEST(ParameterFileCheck, NamesTheFirstRowAWriteCouldNotSendAsItStands)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drive.par");
    const QByteArray good = "QUEX-Parameter; drive=1\r\nPosition:P41=300 [mm]\r\nEingang:P1300=12x\r\n"
                            "Adresse:P1050=7x\r\nLeer:\r\n";
    // A read-only row and the address (without --include-address) are not written, so their
    // values are not the write's business; an empty row is passed over.
    writeFile(path, good);
    // No result means no objection, although 12x and 7x are both malformed.
    EXPECT_FALSE(quex::checkParameterFile(path, quex::ParameterFileUse::Write, false));
    const auto withAddress = quex::checkParameterFile(path, quex::ParameterFileUse::Write, true);
    ASSERT_TRUE(withAddress);
    // Rows count from 1 with the header included: header 1, P41 2, P1300 3, P1050 4.
    EXPECT_EQ(withAddress->line, 4);

    // The good text has five rows and ends in a line break, so the added one is row 6. The address
    // stays excluded, or row 4 would be reported first.
    writeFile(path, good + "x:P41=300P1050=7\r\n");
    const auto carried = quex::checkParameterFile(path, quex::ParameterFileUse::Write, false);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->line, 6);
    EXPECT_TRUE(carried->reason.contains("P41")) << carried->reason.toStdString();
    // A compare only asks: the value is not sent.
    EXPECT_FALSE(quex::checkParameterFile(path, quex::ParameterFileUse::Compare, false));

    // A control character is refused even for a compare, which lets a malformed value pass.
    writeFile(path, "QUEX-Parameter\r\nPosition:P41=3\x01\r\n");
    const auto control = quex::checkParameterFile(path, quex::ParameterFileUse::Compare, false);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->line, 2);

    writeFile(path, "P41=300\r\n");
    const auto header = quex::checkParameterFile(path, quex::ParameterFileUse::Compare, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->line, 1);
    EXPECT_EQ(quex::checkParameterFile(dir.filePath("none.par"), quex::ParameterFileUse::Write, false)->line,
              0);
}

TEST(CliInputs, OutputPathsAndProgramFilesAreJudgedBeforeAnyPortOpens)
{
    QTemporaryDir dir;
    EXPECT_TRUE(quexcli::outputProblem(dir.filePath("out.par")).isEmpty());
    EXPECT_TRUE(quexcli::outputProblem(dir.filePath("missing/out.par")).contains("no such folder"));
    EXPECT_TRUE(quexcli::outputProblem(dir.path()).contains("is a folder"));

    const QString prg = dir.filePath("p.prg");
    writeFile(prg, "V=100 E\r\nGT 1\r\n");
    EXPECT_TRUE(quexcli::programFileProblem(prg).isEmpty());
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 2
    // would become part of the escape.
    writeFile(prg, "V=100 E\r\nV=1\x1b"
                   "2\r\n");
    EXPECT_EQ(quexcli::programFileProblem(prg), prg + ":2: holds a control character");
    // The same short row 1000 times: the message names row 1000, not an earlier one.
    QByteArray long1000;
    for (int i = 0; i < 1000; ++i)
        long1000 += "V=1\r\n";
    writeFile(prg, long1000);
    EXPECT_TRUE(quexcli::programFileProblem(prg).startsWith(prg + ":1000: "))
        << quexcli::programFileProblem(prg).toStdString();
    EXPECT_TRUE(quexcli::programFileProblem(dir.filePath("none.prg")).endsWith("no such file"));
}

TEST(LineInterfaceChoice, TheUserThenTheDrivesAnswerThenTheSettingsFileDecide)
{
    // Three outcomes: false when the sent "#1\r" comes back ahead of the answer, true when the
    // answer stands alone, nothing while its closing "\n\r" has not arrived.
    EXPECT_EQ(quexcli::answeredWithoutEcho("#1\r\nok\n\r"), std::optional<bool>(false));
    EXPECT_EQ(quexcli::answeredWithoutEcho("\nok\n\r"), std::optional<bool>(true));
    EXPECT_EQ(quexcli::answeredWithoutEcho("\nok\n"), std::nullopt) << "the answer's end is still on its way";
    EXPECT_EQ(quexcli::answeredWithoutEcho("#1\r"), std::nullopt);

    using quexcli::chooseRs485;
    // Arguments are the user's choice, whether the drive answered without echo, and the settings
    // file's entry. Each row sets a source against those ranking below it; with nothing known the
    // result is RS232.
    EXPECT_TRUE(chooseRs485(LineInterface::Rs485, false, false));
    EXPECT_FALSE(chooseRs485(LineInterface::Rs232, true, true));
    EXPECT_TRUE(chooseRs485(LineInterface::Auto, true, false));
    EXPECT_FALSE(chooseRs485(LineInterface::Auto, false, true));
    EXPECT_TRUE(chooseRs485(LineInterface::Auto, std::nullopt, true));
    EXPECT_FALSE(chooseRs485(LineInterface::Auto, std::nullopt, std::nullopt));

    QTemporaryDir dir;
    const QString ini = dir.filePath("QUEX.ini");
    writeFile(ini,
              "Autoscan=0\r\nCOM=1\r\nBaudrate=19200\r\nHardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=1\r\n"
              "RS485=1\r\n");
    EXPECT_EQ(quexcli::settingsFileRs485(ini), std::optional<bool>(true));
    // An unreadable value counts like a missing file: no opinion, rather than RS232.
    writeFile(ini, "RS485=x\r\n");
    EXPECT_EQ(quexcli::settingsFileRs485(ini), std::nullopt);
    EXPECT_EQ(quexcli::settingsFileRs485(dir.filePath("none.ini")), std::nullopt);
}

TEST(ProgramDiscardLine, JumpsToALabelNoLineDefines)
{
    EXPECT_EQ(quex::unresolvedJump({}), "GT 1");
    EXPECT_EQ(quex::unresolvedJump({"L1 V=100 E", "GT 1"}), "GT 2");
    // l2, L01 and the L3 after the IF take 1 to 3, so 4 is the lowest free number. Were VL4
    // counted as a label, the result would be GT 5.
    EXPECT_EQ(quex::unresolvedJump({"l2", "L01 E", "IF P0=1 L3", "VL4=2"}), "GT 4")
        << "labels in any case and with leading zeros count; a name that only ends in L and digits does not";
}

} // namespace
