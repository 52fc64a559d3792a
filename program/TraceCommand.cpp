/*
 * Sorts drive commands by searching their text for key words and stores return positions for trace
 * mode. The outcome of classify() tells whether jumpLabel() applies, while waitMs() reads a wait
 * independently of it. ReturnStack is a fixed array with a fill count, so it neither allocates nor
 * overwrites a stored position.
 */
#include "program/TraceCommand.h"

#include <cmath>

namespace quex {

namespace {

bool containsAny(const QString& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

TraceCommand::Kind TraceCommand::classify(const QString& c, bool returnStored)
{
    if (containsAny(c, {"GT", "gt", "GOTO", "goto"}))
        return Kind::Jump;
    if (containsAny(c, {"GS", "gs", "GOSUB", "gosub"}))
        return Kind::Call;
    // A plain "RT" with no stored position falls through to Other, as it holds neither "E" nor
    // "H".
    if (c.contains(QLatin1String("RT")) && returnStored)
        return Kind::Return;
    // The exclusions keep words that merely contain an "E", such as "SAVE" or "NEG", and quoted
    // text from counting as motions.
    if (containsAny(c, {"E", "H"}) && !containsAny(c, {"PE", "RETURN", "SAVE", "NEG", "\""}))
        return Kind::Motion;
    return Kind::Other;
}

QString TraceCommand::jumpLabel(const QString& c)
{
    // The short forms "GT n"/"GS n" carry three characters before the target, "GOTO n" five
    // and "GOSUB n" six.
    qsizetype skip = 3;
    if (!containsAny(c, {"GT", "gt"})) {
        if (containsAny(c, {"GOTO", "goto"}))
            skip = 5;
        else if (!containsAny(c, {"GS", "gs"}))
            skip = 6;
    }
    return QStringLiteral("L") + c.mid(skip);
}

std::optional<int> TraceCommand::waitMs(const QString& c)
{
    if (!c.contains(QLatin1String("D=")))
        return std::nullopt;
    bool ok = false;
    const double tenths = c.mid(2).trimmed().toDouble(&ok);
    // "D=15" gives 1500 ms; the upper bound gives 100,000,000 ms, which still fits an int.
    if (!ok || !std::isfinite(tenths) || tenths < 0 || tenths > 1e6)
        return std::nullopt;
    return static_cast<int>(std::lround(tenths * 100.0));
}

bool ReturnStack::push(int position)
{
    if (depth_ == kLevels)
        return false;
    // depth_ counts the occupied levels and is also the index of the next free one.
    positions_[static_cast<size_t>(depth_++)] = position;
    return true;
}

std::optional<int> ReturnStack::pop()
{
    if (depth_ == 0)
        return std::nullopt;
    return positions_[static_cast<size_t>(--depth_)];
}

} // namespace quex
