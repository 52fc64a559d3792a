#pragma once

#include "serial/SerialTypes.h"

namespace quex {

/// The one place where the OS's error numbers become the device layer's error kinds.
/// A device that has hung up or been unplugged maps to DeviceGone, never to a plain I/O error.
SerialError serialErrorFromErrno(int err);

} // namespace quex
