#include "params/ParameterFileCheck.h"

#include "base/TextFile.h"
#include "params/ParameterFile.h"
#include "params/ParameterNames.h"
#include "params/ParameterValue.h"
#include "params/WriteReport.h"

#include <QFileInfo>

#include <algorithm>

namespace quex {

namespace {

// Tab is the one character below 0x20 that is let through.
bool holdsControlCharacter(QStringView line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

} // namespace

std::optional<ParameterFileFault> checkParameterFile(const QString& path, ParameterFileUse use,
                                                     bool includeLinkSettings)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ParameterFileFault{0, QStringLiteral("no such file")};
    if (!info.isFile())
        return ParameterFileFault{0, QStringLiteral("not a file")};
    QString error;
    // The file is read as the table reads it: the same line ends, the same code page.
    const std::optional<QStringList> lines = readLines1252(path, &error);
    if (!lines)
        return ParameterFileFault{0, QStringLiteral("cannot be read (%1)").arg(error)};
    if (lines->isEmpty() || !lines->first().startsWith(ParameterFile::kHeader))
        return ParameterFileFault{1, QStringLiteral("not a parameter file (line 1 does not start with "
                                                    "\"QUEX-Parameter\")")};
    // The table takes the first kMaxRows rows; a write sends nothing of the rest.
    int rows = 0;
    for (qsizetype i = 1; i < lines->size() && rows < ParameterFile::kMaxRows; ++i, ++rows) {
        const QString& line = lines->at(i);
        const int number = static_cast<int>(i + 1);
        if (holdsControlCharacter(line))
            return ParameterFileFault{number, QStringLiteral("holds a control character")};
        if (use != ParameterFileUse::Write)
            continue;
        const ParameterFileRow row = parseParameterFileLine(line);
        if (row.name.isEmpty())
            continue; // no parameter in this row: a write passes it over
        // Worked on as a copy, so that the skip rule and both checks below judge the name as
        // Parameter_wert_check leaves it.
        QString name = row.name;
        Parameter_wert_check(name);
        // A reason to skip means the row is not sent, so its name and value cannot be a fault.
        if (!WritePlan::skipReason(name, row.value, includeLinkSettings, true, true).isEmpty())
            continue;
        if (const QString problem = parameterNameProblem(name); !problem.isEmpty())
            return ParameterFileFault{number, problem};
        if (const QString problem = parameterValueProblem(name, row.value); !problem.isEmpty())
            return ParameterFileFault{number, name + QStringLiteral(": ") + problem};
    }
    return std::nullopt;
}

} // namespace quex
