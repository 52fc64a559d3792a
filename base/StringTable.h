#pragma once
// Tables of strings that are copied over tables holding mostly the same strings already (a
// catalogue or parameter table put back as it was): a string that already shares its text with
// the one it would get is left alone. Copying then costs a comparison of pointers for each
// unchanged string instead of a reference count taken and one given back.

#include <QString>

#include <array>
#include <cstddef>

namespace quex {

/// Whether a and b are one string: the same characters in the same place (so the same shared
/// text, or both null), of the same length.
inline bool sameString(const QString& a, const QString& b)
{
    return a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size();
}

inline void assignChanged(QString& to, const QString& from)
{
    if (!sameString(to, from))
        to = from;
}

template <typename T, std::size_t N>
void assignChanged(std::array<T, N>& to, const std::array<T, N>& from)
{
    for (std::size_t i = 0; i < N; ++i)
        assignChanged(to[i], from[i]);
}

/// A std::array of strings, or of such arrays, copied as described above.
template <typename Array>
struct StringTable : Array
{
    StringTable() = default;
    StringTable(const StringTable&) = default;
    StringTable(StringTable&&) noexcept = default;
    StringTable& operator=(StringTable&&) noexcept = default;
    StringTable& operator=(const StringTable& other)
    {
        assignChanged(static_cast<Array&>(*this), static_cast<const Array&>(other));
        return *this;
    }
};

} // namespace quex
