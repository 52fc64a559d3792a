#pragma once
// What the user reads when a port does not open: no permission (and how to get it), busy, or
// settings the device refused, instead of a search that ends in "no drive found".

#include "link/LinkPort.h"

#include <QString>

namespace quex {

/// Empty when nothing failed. comPort names the port when the device node is unknown.
QString openFailureText(const LinkPort::OpenFailure& failure, int comPort, int baud, bool english);

} // namespace quex
