#pragma once

namespace quex {

/// Sets input and output rate of the tty fd to any rate (also non-standard ones such as 56000
/// or 250000). Returns false when the driver refuses it; errno is left as the driver set it.
bool setArbitraryBaudrate(int fd, int rate);

} // namespace quex
