/*
 * Hands the access value fixed by the build to its users as bytes.
 */
#include "link/AccessValue.h"

#ifndef QUEX_P1716_ACCESS_VALUE
#error "QUEX_P1716_ACCESS_VALUE must be set by the build (link/CMakeLists.txt)"
#endif

namespace quex {

QByteArray configuredAccessValue()
{
    return QByteArrayLiteral(QUEX_P1716_ACCESS_VALUE);
}

} // namespace quex
