// Rates outside the fixed Bxxx list need the kernel's termios2 with BOTHER. Its header
// <asm/termbits.h> redefines struct termios and clashes with glibc's <termios.h>, so it lives in
// this one file that includes nothing else of the tty interface.

#include "serial/LinuxTermios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace quex {

bool setArbitraryBaudrate(int fd, int rate)
{
    struct termios2 tio
    {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(rate);
    tio.c_ospeed = static_cast<speed_t>(rate);
    return ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace quex
