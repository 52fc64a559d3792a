/*
 * Turns the parameter catalogue into a German or an English list of text lines, in catalogue
 * order, and writes each list to its own Windows-1252 file.
 */
#include "sim/SimParFiles.h"

#include "base/TextFile.h"
#include "sim/SimParams.h"

#include <QDir>

namespace quexsim {

QStringList parameterTextLines(int language)
{
    QStringList out;
    out << (language == 1 ? QStringLiteral("QUEX Parametertexte") : QStringLiteral("QUEX parameter texts"));
    for (const ParamDef& d : paramCatalogue()) {
        QString line = QString::fromUtf8(language == 1 ? d.german : d.english) + ':' + QLatin1String(d.name);
        if (d.shortName)
            line += ',' + QLatin1String(d.shortName);
        out << line;
    }
    return out;
}

bool writeParameterTextFiles(const QString& dir, QString* error)
{
    // If the German file fails, the call ends there and the English one is not written.
    return quex::writeLines1252(QDir(dir).filePath("Par-dt.ini"), parameterTextLines(1), error)
           && quex::writeLines1252(QDir(dir).filePath("Par-engl.ini"), parameterTextLines(2), error);
}

} // namespace quexsim
