#pragma once
// The parameter text files that describe the simulated drive's parameters to the program:
// one line per listed parameter, in listing order, "text:name" or "text:name,short name".

#include <QString>
#include <QStringList>

namespace quexsim {

/// The lines of the file for language 1 (German) or 2 (English), header line first.
QStringList parameterTextLines(int language);
/// Writes Par-dt.ini and Par-engl.ini (Windows-1252, CRLF) into dir.
bool writeParameterTextFiles(const QString& dir, QString* error = nullptr);

} // namespace quexsim
