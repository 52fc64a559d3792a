#include "serial/SerialErrno.h"

#include <cerrno>

namespace quex {

SerialError serialErrorFromErrno(int err)
{
    switch (err) {
    case 0: return SerialError::None;
    case ENOENT:
    case ENOTDIR: return SerialError::NotFound;
    case EBUSY:
    case EWOULDBLOCK: return SerialError::Busy;
    case EACCES:
    case EPERM:
    case EROFS: return SerialError::Access;
    case EINVAL: return SerialError::InvalidSettings;
    case ENOTTY:
    case EOPNOTSUPP: return SerialError::Unsupported;
    // The adapter was unplugged, or the tty was hung up: the port is gone, not merely failing.
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
    case ESHUTDOWN: return SerialError::DeviceGone;
    default: return SerialError::Io;
    }
}

} // namespace quex
