// termios2 carries the baud rate as a plain number, so rates without a B constant
// (such as 250000) can be read. Its header clashes with <termios.h>; it stays in this file.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "sim/SimPty.h"

namespace quexsim {

bool readTerminalSettings2(int fd, PtyLineSettings* out)
{
    struct termios2 t
    {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    out->baud = static_cast<int>(t.c_ospeed);
    switch (t.c_cflag & CSIZE) {
    case CS5: out->dataBits = 5; break;
    case CS6: out->dataBits = 6; break;
    case CS7: out->dataBits = 7; break;
    default: out->dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        out->parity = 'N';
    else if (t.c_cflag & CMSPAR)
        out->parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        out->parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    out->stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

} // namespace quexsim
