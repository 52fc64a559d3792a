/*
 * Checks the file a request will use and returns the first problem found as text, where an empty
 * string means go ahead. inputProblem picks the check from the command and action, and a request
 * that matches no case passes unchecked. Parameter files are left to checkParameterFile, while
 * program files are loaded here and tested step by step, each step relying on the ones before it.
 * Positions in the loaded text count from 0 and gain 1 on their way into a message.
 */
#include "cli/InputChecks.h"

#include "params/ParameterFileCheck.h"
#include "program/ProgramCompare.h"
#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"

#include <QFileInfo>

#include <algorithm>

namespace quexcli {

namespace {

QString located(const QString& path, int line, const QString& reason)
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(reason)
                    : QStringLiteral("%1: %2").arg(path, reason);
}

QString parameterFileProblem(const QString& path, quex::ParameterFileUse use, bool includeLinkSettings)
{
    const std::optional<quex::ParameterFileFault> fault =
        quex::checkParameterFile(path, use, includeLinkSettings);
    return fault ? located(path, fault->line, fault->reason) : QString();
}

} // namespace

QString outputProblem(const QString& path)
{
    if (path == QLatin1String("-"))
        return {}; // stdout
    const QFileInfo file(path);
    if (file.isDir())
        return located(path, 0, QStringLiteral("is a folder"));
    // The file is written beside its place and renamed over it: the folder must take files.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return located(path, 0, QStringLiteral("no such folder: %1").arg(folder.filePath()));
    if (!folder.isWritable())
        return located(path, 0, QStringLiteral("the folder %1 is not writable").arg(folder.filePath()));
    // A file that does not exist yet passes on the strength of its folder alone.
    if (file.exists() && !file.isWritable())
        return located(path, 0, QStringLiteral("the file is not writable"));
    return {};
}

QString programFileProblem(const QString& path, bool allowTruncation)
{
    const QFileInfo info(path);
    if (!info.exists())
        return located(path, 0, QStringLiteral("no such file"));
    if (!info.isFile())
        return located(path, 0, QStringLiteral("not a file"));
    QString error;
    const std::optional<QStringList> lines = quex::loadProgramFile(path, &error);
    if (!lines)
        return located(path, 0, QStringLiteral("cannot be read (%1)").arg(error));
    // Lines after the drive's end of the program would be lost without a word.
    if (const std::optional<quex::ProgramCut> cut = quex::programCut(*lines); cut && !allowTruncation)
        return located(
            path, cut->line + 1,
            QStringLiteral("the line %1; the drive ends the program there and %2 lines after it (up "
                           "to line %3) would not be written. Remove the empty lines and leading blanks, "
                           "or give --allow-truncation")
                .arg(cut->indented ? QStringLiteral("begins with a blank") : QStringLiteral("is empty"))
                .arg(cut->dropped)
                .arg(cut->lastDropped + 1));
    // Each line to send carries the editor line it came from, so the messages below name the place
    // in the file and not the place in this list.
    const QList<quex::SentLine> sent = quex::linesToSend(*lines);
    // Exactly kMaxLines lines still fit. With one more, index kMaxLines is the first line too
    // many, and that is the one named.
    if (sent.size() > quex::ProgramTransfer::kMaxLines)
        return located(path, sent.at(quex::ProgramTransfer::kMaxLines).editorLine + 1,
                       QStringLiteral("the program has %1 lines; a drive holds at most %2")
                           .arg(sent.size())
                           .arg(quex::ProgramTransfer::kMaxLines));
    // The limit is the blank, 0x20: a tab (0x09) inside a line is refused.
    for (const quex::SentLine& line : sent) {
        // A control character would reach the drive as part of the line, or end it early.
        if (std::any_of(line.text.begin(), line.text.end(), [](QChar c) { return c.unicode() < 0x20; }))
            return located(path, line.editorLine + 1, QStringLiteral("holds a control character"));
    }
    // Only the lines before the program's end are tested for characters, so with truncation
    // allowed, one in the dropped lines does not stop the write.
    const QStringList program = lines->mid(0, quex::programEnd(*lines));
    if (const std::optional<quex::TextPosition> at = quex::firstOutsideCodePage(program))
        return located(path, at->line + 1,
                       QStringLiteral("the character \"%1\" cannot be stored by a drive")
                           .arg(quex::characterAt(program, *at)));
    return {};
}

QString inputProblem(const CliRequest& r)
{
    const QString& c = r.command;
    if (c == QLatin1String("diff"))
        return parameterFileProblem(r.arguments.value(0), quex::ParameterFileUse::Compare, false);
    if (c == QLatin1String("write"))
        return parameterFileProblem(r.arguments.value(0), quex::ParameterFileUse::Write, r.includeAddress);
    // The program command needs opposite checks: its write reads a file, while its read creates
    // one and is handled with the plain read below.
    if (c == QLatin1String("program") && r.action == QLatin1String("write"))
        return programFileProblem(r.arguments.value(0), r.allowTruncation);
    if ((c == QLatin1String("read") || (c == QLatin1String("program") && r.action == QLatin1String("read"))))
        return outputProblem(r.out);
    return {};
}

} // namespace quexcli
