#pragma once
// The drive's answer to "ver": "Version" + one separator + a six-character code "ABCDEF",
// whose firmware number is CDABEF. Used by the connection sequences and the search.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quex {

class LinkContext;
class ReceiveDispatcher;

struct VersionAnswer
{
    QString text; // "Version" + separator + code
    int number = 0; // Firmwarenummer as read, before the 990000 rule
    bool extended = false; // the code's fifth character is "5"
};

/// The firmware number of a six-character code "ABCDEF": CDABEF; nullopt unless all six are
/// decimal digits.
std::optional<int> firmwareNumberFromCode(const QByteArray& code);

/// "40" for firmware from 30202 up to below 990000, else "8".
QByteArray p1028ValueFor(int firmwareNumber);

/// Reads a complete version answer from the received text. Without RS485 the echo line comes
/// first and is skipped. nullopt while the answer is incomplete.
std::optional<QByteArray> completeVersionText(const QByteArray& puffer, bool rs485);
/// Parses a complete version text; nullopt for a text in another layout.
std::optional<VersionAnswer> parseVersionText(const QByteArray& text);

/// Registers the evaluation of kind 15: sets Firmwarenummer, P1028_Wert, Erweiterte_Variante
/// and the version label, then retires the command.
void installVersionHandler(ReceiveDispatcher& dispatcher, LinkContext& ctx);

} // namespace quex
