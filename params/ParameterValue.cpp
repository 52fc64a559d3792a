/*
 * Checks parameter names and values as text, returning an empty string when the input passes and
 * an English reason when it does not. A value goes through a chain of tests: not empty, not too
 * long, then either a plain decimal number or, for a few listed names, one of their words. The
 * functions keep no state between calls.
 */
#include "params/ParameterValue.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace quex {

namespace {

// ASCII digits only; QChar::isDigit would also take the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// An optional sign, then digits with at most one decimal point, at least one digit.
bool decimalNumber(QStringView value)
{
    qsizetype i = 0;
    if (!value.isEmpty() && (value[0] == u'-' || value[0] == u'+'))
        ++i;
    int digits = 0;
    int points = 0;
    // "-1.5" runs through with two digits and one point; "1.2.3" stops at the second point, when
    // points reaches 2.
    for (; i < value.size(); ++i) {
        if (isDigit(value[i]))
            ++digits;
        else if (value[i] == u'.' && ++points <= 1)
            continue;
        else
            return false;
    }
    // Refuses a lone "-" or ".", which get through the loop without a digit.
    return digits > 0;
}

struct StateWords
{
    const char* name;
    std::array<const char*, 4> words;
};

// The parameters the drive lists as a bare word instead of a number, with their words.
constexpr std::array<StateWords, 3> kStateWords{{
    {"P134", {"ON", "OFF", nullptr, nullptr}},
    {"P1031", {"RS", "LS", "RF", "LF"}},
    {"P1043", {"POSR", "POS0", nullptr, nullptr}},
}};

// Finds the name in any case, so "p134" matches P134; null means the parameter takes numbers only.
const StateWords* stateWordsOf(QStringView name)
{
    for (const StateWords& s : kStateWords)
        if (name.compare(QLatin1StringView(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

QString parameterValueProblem(QStringView name, QStringView value)
{
    if (value.isEmpty())
        return QStringLiteral("no value");
    if (value.size() > kMaxValueLength)
        return QStringLiteral("value \"%1...\" is longer than %2 characters")
            .arg(value.left(kMaxValueLength))
            .arg(kMaxValueLength);
    // Tested before the words, so a number is accepted for a state-word parameter too.
    if (decimalNumber(value))
        return {};
    if (const StateWords* s = stateWordsOf(name)) {
        QStringList words;
        for (const char* w : s->words) {
            if (!w)
                continue;
            // Case counts here, unlike in the name: for P134 "ON" passes and "on" does not.
            if (value == QLatin1StringView(w))
                return {};
            words << QLatin1StringView(w);
        }
        return QStringLiteral("value \"%1\" is neither a number nor one of %2")
            .arg(value, words.join(QStringLiteral(", ")));
    }
    return QStringLiteral(
               "value \"%1\" is not a number (an optional sign, digits, at most one decimal point)")
        .arg(value);
}

QString parameterNameProblem(QStringView name)
{
    // The size test comes first so that name[0] exists: "P" alone fails, "p41" passes.
    const bool ok = name.size() >= 2 && name.size() <= 5 && (name[0] == u'P' || name[0] == u'p')
                    && std::all_of(name.begin() + 1, name.end(), isDigit);
    return ok ? QString()
              : QStringLiteral("\"%1\" is not a parameter name (P and up to four digits)").arg(name);
}

} // namespace quex
