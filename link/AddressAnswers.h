#pragma once
// The drives' answers to the broadcast address query "#*P1050?\r": one line
// "P1050=" + address + "\n\r" per drive, all in one stream of text.

#include <QByteArray>

#include <vector>

namespace quex {

/// Most addresses recorded (the size of the address table); further answers are ignored.
/// The collected text is read to its end: a cap of 255 characters would silently drop
/// every drive after the twentieth or so on a full bus. An answer without its closing
/// "\n\r" (cut off by the end of the wait) is ignored.
inline constexpr int kMaxAddressAnswers = 126;

/// Reads the addresses in the order they arrived (each modulo 256). Always gives at least
/// one: without any "=" the number at the start of the text (0 when there is none).
std::vector<int> parseAddressAnswers(const QByteArray& text);

/// Orders the addresses so that 200, when present, ends near the front as the bus master
/// and the rest ascend. Answers 5, 200, 3 give 3, 200, 5; 1, 2, 200 give 200, 1, 2.
void sortAddresses(std::vector<int>& addresses);

} // namespace quex
