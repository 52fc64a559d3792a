#pragma once
// What the user reads when a port does not open: no permission (and how to get it), busy, or
// settings the device refused, instead of a search that ends in "no drive found".

#include "link/LinkPort.h"

#include <QString>

namespace quex {

/// Why the port's last attempt to open failed; empty when nothing failed.
QString openFailureText(const LinkPort& port, bool english);

} // namespace quex
