#include "program/ProgramDiscardLine.h"

#include <QRegularExpression>
#include <QSet>

namespace quex {

QByteArray unresolvedJump(const QStringList& lines)
{
    // A label is "L" and digits standing as a word of its own; anything that might be one
    // counts, so that the jump never finds its target.
    static const QRegularExpression label(QStringLiteral("(?:^|[^A-Za-z0-9])[Ll]0*([0-9]{1,9})(?![0-9])"));
    QSet<qint64> defined;
    for (const QString& line : lines)
        for (auto it = label.globalMatch(line); it.hasNext();)
            defined.insert(it.next().captured(1).toLongLong());
    qint64 n = 1;
    while (defined.contains(n))
        ++n;
    return "GT " + QByteArray::number(n);
}

} // namespace quex
