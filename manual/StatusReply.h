#pragma once
// Reading the drive's answers to the status queries and to the output query. The drive's
// replies are never parsed by a grammar: these functions look for fixed texts in the
// Empfangspuffer and cut the value out by position, exactly as the drive's reply forms allow.
// Pure functions, so that every reply form can be checked in a table.

#include <QByteArray>

#include <optional>

namespace quex::status {

/// What a completed status reply is about, decided by the first matching text.
enum class Answer {
    None, // nothing recognised; the entry is retired all the same
    Position, // "P51"
    Adc, // "ADC"
    InPosition, // "P336" or "POS="
    Errors, // "P11"
    Warnings, // "P12"
    Inputs1to8, // "P1300"
    Inputs9to16, // "P1301"
    Output, // "O1=", "O2" ... "O16"
    PowerStage, // "ON" or "OFF"
    ProgramRunning, // "RUN"
    ProgramState, // "P0"
    Register0, // "R0"
    Register1, // "R1"
};

struct Classified
{
    Answer answer = Answer::None;
    int output = 0; // 1..16 for Answer::Output
};

/// A status reply (kind 5) is complete when it holds "=", "ON", "OFF" or "RUN" and a carriage
/// return, and a second carriage return after the first unless the line is an RS485 bus,
/// which sends no echo.
bool statusReplyComplete(const QByteArray& puffer, bool rs485);
/// An output reply (kind 6) needs the "=" of its value line; otherwise as above.
bool outputReplyComplete(const QByteArray& puffer, bool rs485);

/// The first test that matches, in a fixed order: "O1=" is looked for with its "=" so that
/// the replies of O10 to O16 are not taken for O1, and "P1300" before "P1301".
Classified classify(const QByteArray& puffer);

/// Everything after the first "=", without the first carriage return of that rest.
QByteArray valueOf(QByteArray puffer);
/// The bare word of "ON", "OFF" and "RUN" replies: the echoed query and the line ends removed.
QByteArray wordValueOf(QByteArray puffer);

/// Textliste entry for the error register, or 0 when the value text itself is to be shown
/// (no known bit set, or not a number).
int errorTextEntry(const QByteArray& value);
/// Textliste entry for the warning register, or 0 as above. Bit 4 is tested last.
int warningTextEntry(const QByteArray& value);

/// The decimal value of an input register; nullopt when it is not a number.
std::optional<qint64> registerNumber(const QByteArray& value);

/// The name for the output's set command: the echoed query before its "?" ("#1O3"); when the
/// reply carries no usable echo, the query that was sent gives it.
QByteArray outputName(const QByteArray& puffer, const QByteArray& sentQuery);

} // namespace quex::status
