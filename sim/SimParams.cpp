/*
 * Holds one value for each catalogue row, at the same index, and converts between these doubles
 * and the text of commands, listings and stored lines. find() turns a name into the index that the
 * other methods take; they do not check it, so it must lie below count(). write() enforces flags,
 * decimals and range, while set() stores anything. restore() reads back what storedLines()
 * produced and clamps instead of refusing.
 */
#include "sim/SimParams.h"

#include <cmath>

namespace quexsim {

QByteArray formatNumber(double v, int decimals)
{
    // With three decimals, anything below 0.0005 would print as zero, so -0.0004 becomes a plain
    // 0.
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals))
        v = 0; // no "-0"
    QByteArray s = QByteArray::number(v, 'f', decimals);
    // Only zeros after a point are cut: "2.500" becomes "2.5", but "100" without decimals stays
    // whole.
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

std::optional<double> parseNumber(const QByteArray& text)
{
    // Only what a drive's simple number reader takes: sign, digits, one point.
    const QByteArray t = text.trimmed();
    int digits = 0, points = 0;
    for (int i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!((c == '-' || c == '+') && i == 0))
            return std::nullopt;
    }
    // Refuses a lone sign or point, empty text and "1.2.3".
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

SimParams::SimParams()
{
    resetToDefaults();
}

void SimParams::resetToDefaults()
{
    values_.clear();
    for (const ParamDef& d : paramCatalogue())
        values_.push_back(d.def);
}

std::optional<int> SimParams::find(const QByteArray& name) const
{
    const QByteArray n = name.trimmed().toUpper();
    if (n.isEmpty())
        return std::nullopt;
    const auto& cat = paramCatalogue();
    for (size_t i = 0; i < cat.size(); ++i) {
        if (n == cat[i].name || (cat[i].shortName && n == cat[i].shortName))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

double SimParams::value(const char* name) const
{
    const auto i = find(name);
    // An unknown name reads as 0, just like a parameter that holds 0; use find() to tell them
    // apart.
    return i ? value(*i) : 0;
}

void SimParams::set(const char* name, double v)
{
    if (const auto i = find(name))
        set(*i, v);
}

SimParams::WriteResult SimParams::write(int index, const QByteArray& text)
{
    const ParamDef& d = def(index);
    if (d.flags & ParamDef::ReadOnly)
        return WriteResult::ReadOnly;
    const auto v = parseNumber(text);
    if (!v)
        return WriteResult::BadNumber;
    const double scale = std::pow(10.0, d.decimals);
    const double rounded = std::round(*v * scale) / scale;
    // 12.3456 with three decimals rounds to 12.346 and is refused. The tolerance grows with the
    // value, so binary rounding errors do not pass for extra digits.
    if (std::fabs(rounded - *v) > 1e-9 * std::max(1.0, std::fabs(*v)))
        return WriteResult::BadNumber; // more digits than the drive keeps
    if ((d.flags & ParamDef::ClearOnly) ? rounded != 0 : (rounded < d.min || rounded > d.max))
        return WriteResult::OutOfRange;
    set(index, rounded);
    return WriteResult::Ok;
}

QByteArray SimParams::formatted(int index) const
{
    return formatNumber(value(index), def(index).decimals);
}

QByteArray SimParams::bareWord(int index) const
{
    const QByteArray name = def(index).name;
    const int v = static_cast<int>(value(index));
    if (name == "P134")
        return v ? "ON" : "OFF";
    if (name == "P1031") {
        static const char* const words[] = {"RS", "LS", "RF", "LF"};
        // set() checks no range, so the index is clamped to the four words.
        return words[qBound(0, v, 3)];
    }
    return v ? "POSR" : "POS0";
}

QByteArray SimParams::listingLine(int index) const
{
    const ParamDef& d = def(index);
    if (d.form == ParamDef::BareWord)
        return bareWord(index);
    return d.listedName() + '=' + formatted(index) + d.unit;
}

QByteArrayList SimParams::storedLines() const
{
    QByteArrayList out;
    for (int i = 0; i < count(); ++i) {
        if (!(def(i).flags & (ParamDef::ReadOnly | ParamDef::ClearOnly)))
            out << QByteArray(def(i).name) + '=' + formatted(i);
    }
    return out;
}

void SimParams::restore(const QByteArrayList& lines)
{
    for (const QByteArray& line : lines) {
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const auto i = find(line.left(eq));
        const auto v = parseNumber(line.mid(eq + 1));
        // Unknown names and unreadable numbers are skipped, leaving the current value.
        if (i && v && !(def(*i).flags & (ParamDef::ReadOnly | ParamDef::ClearOnly)))
            set(*i, qBound(def(*i).min, *v, def(*i).max));
    }
}

} // namespace quexsim
