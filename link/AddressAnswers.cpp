#include "link/AddressAnswers.h"

#include <utility>

namespace quex {

namespace {

// The leading decimal digits of text, 0 when it starts with none. Only the value modulo
// 256 matters, so long digit runs cannot overflow.
int leadingNumber(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == ' ')
        ++i;
    int value = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i)
        value = (value * 10 + (text.at(i) - '0')) % 256;
    return value;
}

} // namespace

std::vector<int> parseAddressAnswers(const QByteArray& collected)
{
    QByteArray text = collected;
    std::vector<int> addresses;
    if (!text.contains('=')) {
        const qsizetype end = text.indexOf("\n\r");
        addresses.push_back(leadingNumber(end < 0 ? text : text.left(end)));
        return addresses;
    }
    while (static_cast<int>(addresses.size()) < kMaxAddressAnswers) {
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            break;
        const qsizetype end = text.indexOf("\n\r", eq + 1);
        if (end < 0)
            break; // the last answer is incomplete
        addresses.push_back(leadingNumber(text.mid(eq + 1, end - eq - 1)));
        text.remove(0, end + 2);
    }
    if (addresses.empty())
        addresses.push_back(0);
    return addresses;
}

void sortAddresses(std::vector<int>& a)
{
    const size_t n = a.size();
    for (size_t p = 0; p + 1 < n; ++p)
        for (size_t j = p + 1; j < n; ++j)
            if (a[p] > a[j] || a[j] == 200)
                std::swap(a[p], a[j]);
}

} // namespace quex
