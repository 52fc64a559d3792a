#pragma once
// The drives' answers to the broadcast address query "#*P1050?\r": one line
// "P1050=" + address + "\n\r" per drive, all in one stream of text.

#include <QByteArray>

#include <vector>

namespace quex {

/// Most addresses recorded; further answers are ignored.
inline constexpr int kMaxAddressAnswers = 126;
/// Only this many leading characters of the collected answers are read; an answer cut off
/// by the limit (no "\n\r" after its "=") is ignored.
inline constexpr int kAddressAnswerChars = 255;

/// Reads the addresses in the order they arrived (each modulo 256). Always gives at least
/// one: without any "=" the number at the start of the text (0 when there is none).
std::vector<int> parseAddressAnswers(const QByteArray& text);

/// Orders the addresses so that 200, when present, ends near the front as the bus master
/// and the rest ascend. Answers 5, 200, 3 give 3, 200, 5; 1, 2, 200 give 200, 1, 2.
void sortAddresses(std::vector<int>& addresses);

} // namespace quex
