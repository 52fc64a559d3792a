#pragma once
// The pseudo-terminal that quex-sim serves as its serial port, and the line of QUEX-Ports.ini
// that tells the program where to find it.

#include <QByteArray>
#include <QString>

namespace quexsim {

struct PtyLineSettings
{
    int baud = 0;
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
};

class SimPty
{
public:
    SimPty() = default;
    ~SimPty() { close(); }
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    /// Opens a new master/slave pair; the slave starts raw at 19200 baud.
    bool open(QString* error = nullptr);
    /// Closes both sides: the device node disappears.
    void close();
    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }

    /// Another program holds the port (an exclusive lock on our own descriptor of it), so a
    /// client's open finds it busy.
    bool hold(bool on);
    /// The device node loses every access right (a user outside the port's group sees this).
    bool deny(bool on);

    /// The settings the client set on its side of the line.
    PtyLineSettings lineSettings() const;
    /// Reads what is waiting; empty when nothing is.
    QByteArray readAll();
    /// Writes as much as the terminal takes now; returns the number of bytes written.
    qint64 write(const QByteArray& bytes);

private:
    int master_ = -1;
    int slaveKeep_ = -1; // our own slave descriptor: the master never hangs up when a client closes
    QString slavePath_;
    unsigned slaveMode_ = 0; // the node's rights before deny()
};

/// Reads the rate and frame from a terminal, also rates without a B constant (one small file
/// because the kernel's termios2 header cannot be mixed with <termios.h>).
bool readTerminalSettings2(int fd, PtyLineSettings* out);

/// Writes or replaces the line "COMn=<path>" of a ports file; path empty removes the line.
bool updatePortsFile(const QString& file, int com, const QString& path, QString* error = nullptr);

} // namespace quexsim
