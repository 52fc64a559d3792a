/*
 * Looks up a line rate's timings by exact match.
 */
#include "link/LineRates.h"

namespace quex {

const LineRate* lineRate(int rate)
{
    // A reference, so the returned address outlives the loop.
    for (const LineRate& row : kLineRates)
        if (row.rate == rate)
            return &row;
    return nullptr;
}

} // namespace quex
