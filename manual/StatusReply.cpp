/*
 * Decides when a buffered drive reply is whole, what it answers and which value or text it
 * carries. The completeness tests come first, as StatusPoll reports a reply as incomplete until
 * they pass; classify then names the answer, and valueOf or wordValueOf cuts out the value, which
 * the register functions turn into a number or a text entry. Nothing is kept between calls apart
 * from a constant table of output names, so each result depends on the arguments alone.
 */
#include "manual/StatusReply.h"
#include "base/TextId.h"

#include <array>

namespace quex::status {

namespace {

bool lineEndsComplete(const QByteArray& puffer, bool rs485)
{
    // With an echo, the first carriage return ends only the repeated query: "P51?\r" is not
    // enough, "P51?\rP51=120\r" is.
    const qsizetype first = puffer.indexOf('\r');
    if (first < 0)
        return false;
    return rs485 || puffer.indexOf('\r', first + 1) >= 0;
}

/// Removes everything up to and including the first c; nothing when c does not occur.
void cutThrough(QByteArray& s, char c)
{
    const qsizetype at = s.indexOf(c);
    if (at >= 0)
        s.remove(0, at + 1);
}

/// Removes the first carriage return only.
void dropFirstCr(QByteArray& s)
{
    const qsizetype at = s.indexOf('\r');
    if (at >= 0)
        s.remove(at, 1);
}

struct BitText
{
    int bit;
    int entry;
};

int firstBitText(const QByteArray& value, int zeroEntry, const BitText* table, size_t n)
{
    // Just the literal "0" gives the all-clear entry; "00" parses to zero, matches no bit and
    // returns 0, so StatusPoll shows the raw text.
    if (value == "0")
        return zeroEntry;
    const auto number = registerNumber(value);
    if (!number)
        return 0;
    // Table order, not bit order, settles which text wins when several bits are set: error value
    // 18 has bits 1 and 4 and gives the overcurrent entry.
    for (size_t i = 0; i < n; ++i)
        if (*number & (qint64(1) << table[i].bit))
            return table[i].entry;
    return 0;
}

} // namespace

bool statusReplyComplete(const QByteArray& puffer, bool rs485)
{
    const bool hasValue =
        puffer.contains('=') || puffer.contains("ON") || puffer.contains("OFF") || puffer.contains("RUN");
    return hasValue && lineEndsComplete(puffer, rs485);
}

bool outputReplyComplete(const QByteArray& puffer, bool rs485)
{
    return puffer.contains('=') && lineEndsComplete(puffer, rs485);
}

Classified classify(const QByteArray& p)
{
    if (p.contains("P51"))
        return {Answer::Position};
    if (p.contains("ADC"))
        return {Answer::Adc};
    if (p.contains("P336") || p.contains("POS="))
        return {Answer::InPosition};
    if (p.contains("P11"))
        return {Answer::Errors};
    if (p.contains("P12"))
        return {Answer::Warnings};
    if (p.contains("P1300"))
        return {Answer::Inputs1to8};
    if (p.contains("P1301"))
        return {Answer::Inputs9to16};
    if (p.contains("O1="))
        return {Answer::Output, 1};
    // Built once, on first use. Slots 0 and 1 stay empty and must be kept out of the loop below,
    // because contains() is true for an empty text.
    static const std::array<QByteArray, 17> outputs = [] {
        std::array<QByteArray, 17> names;
        for (int n = 2; n <= 16; ++n)
            names[static_cast<size_t>(n)] = "O" + QByteArray::number(n);
        return names;
    }();
    for (int n = 2; n <= 16; ++n)
        if (p.contains(outputs[static_cast<size_t>(n)]))
            return {Answer::Output, n};
    if (p.contains("ON") || p.contains("OFF"))
        return {Answer::PowerStage};
    if (p.contains("RUN"))
        return {Answer::ProgramRunning};
    if (p.contains("P0"))
        return {Answer::ProgramState};
    if (p.contains("R0"))
        return {Answer::Register0};
    if (p.contains("R1"))
        return {Answer::Register1};
    return {};
}

QByteArray valueOf(QByteArray p)
{
    cutThrough(p, '=');
    dropFirstCr(p);
    return p;
}

// For "P134?\rON\r" the first drop gives "P134?ON\r", the cut at "?" leaves "ON\r" and the second
// drop "ON". Without an echo the cut finds no "?" and the word stays whole.
QByteArray wordValueOf(QByteArray p)
{
    cutThrough(p, '=');
    dropFirstCr(p);
    cutThrough(p, '?');
    dropFirstCr(p);
    return p;
}

// An empty or non-decimal value gives nullopt rather than 0, so that inputsArrived can tell it
// from a register with every input off.
std::optional<qint64> registerNumber(const QByteArray& value)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

int errorTextEntry(const QByteArray& value)
{
    // A bit without a row, such as bit 0 in value "1", yields 0.
    static constexpr BitText table[] = {{1, Text::ErrorOvercurrent},     {4, Text::ErrorOvertemperature},
                                        {5, Text::ErrorOvertemperature}, {7, Text::ErrorUndervoltage},
                                        {9, Text::ErrorOvervoltage},     {11, Text::ErrorFollowing},
                                        {12, Text::ErrorLimitSwitch},    {13, Text::ErrorEepromChecksum}};
    return firstBitText(value, Text::NoError, table, std::size(table));
}

int warningTextEntry(const QByteArray& value)
{
    // Value 18 gives the low supply voltage entry, although bit 4 is set too; 16 alone reaches the
    // last row.
    static constexpr BitText table[] = {{0, Text::WarningTemperatureHigh}, {1, Text::WarningSupplyVoltageLow},
                                        {2, Text::WarningLeftLimitSwitch}, {3, Text::WarningRightLimitSwitch},
                                        {5, Text::WarningSoftwareLimit},   {6, Text::WarningEncoderDeviation},
                                        {7, Text::WarningProgramError},    {8, Text::WarningUnknownCommand},
                                        {9, Text::WarningValueOutOfRange}, {10, Text::WarningPowerStageOff},
                                        {4, Text::WarningNotReferenced}};
    return firstBitText(value, Text::NoWarning, table, std::size(table));
}

QByteArray outputName(const QByteArray& puffer, const QByteArray& sentQuery)
{
    // The set command goes back on the wire as its own frame, so a name that could not start
    // a command line ("#", printable ASCII, no line end) is never echoed back to the drive.
    auto usable = [](const QByteArray& name) {
        if (!name.startsWith('#'))
            return false;
        // Where char is signed, bytes above 0x7f are negative and fail the first comparison; where
        // it is unsigned, they fail the second.
        for (char c : name)
            if (c < 0x20 || c > 0x7e)
                return false;
        return true;
    };
    if (puffer.contains('O')) {
        const qsizetype q = puffer.indexOf('?');
        QByteArray echoed = q >= 0 ? puffer.left(q) : QByteArray();
        if (usable(echoed))
            return echoed;
    }
    // Turns "#1O3?" into "#1O3", from which completeOutput strips the "#" and appends "=0" or
    // "=1".
    const qsizetype q = sentQuery.indexOf('?');
    return q >= 0 ? sentQuery.left(q) : sentQuery;
}

} // namespace quex::status
