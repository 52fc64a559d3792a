#pragma once
// How the port inventory learns which COM numbers exist. The inventory asks a probe for one
// number at a time; tests give it a fake probe.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quex {

/// The port map file the system probe reads: "QUEX-Ports.ini" in the working directory unless
/// the program chose another place at start (its per-user file rule).
QString portsMapFile();
void setPortsMapFile(const QString& path);

/// Map lines given for this run only (a device named on the command line), ahead of the map
/// file's lines for the same number. Never written to the file.
void setRunPortMapping(const QMap<int, QString>& mapping);
/// Gives a device named on the command line its COM number for this run: the number the port
/// map file gives it, else the lowest number the file leaves free (its other lines keep
/// their numbers). Returns the number.
int mapDeviceForThisRun(const QString& device);

class PortProbe
{
public:
    virtual ~PortProbe();
    /// Called once before each scan, so the probe can take a fresh look at the machine.
    virtual void refresh() {}
    /// The device behind COM<number>, or empty when there is no such port.
    virtual QString probe(int number) = 0;
    /// Whether the number is given to its device by the user (the port map file), so that
    /// another node under it is still the user's port.
    virtual bool mapped(int number) const
    {
        (void)number;
        return false;
    }
};

/// The ports of this machine.
///
/// Numbering rule: a line "COMn=<path>" of the map file (n 1..99) gives number n to that path;
/// lines that do not have this form are skipped, and the last line for a number wins. Every
/// other serial device found in /dev (placeholder UARTs without hardware left out) then takes
/// the lowest number that is still free, in this order: by family - ttyS, ttyUSB, ttyACM,
/// ttyAMA, ttyXRUSB, ttyMXUSB, ttyHS, rfcomm - and within a family by the number in its name.
/// A device the map file already names is not numbered twice. The result depends only on the
/// map file and the set of devices present, never on the order in which they were found.
/// A number is listed when its device node exists and is a serial or pseudo terminal.
/// Ports attached in-process (SerialDeviceRegistry) take their number ahead of all of this.
class SystemPortProbe : public PortProbe
{
public:
    explicit SystemPortProbe(QString mapFile = portsMapFile(), QString devDir = QStringLiteral("/dev"));
    void refresh() override;
    QString probe(int number) override;
    bool mapped(int number) const override { return mapped_.contains(number); }

    /// The map file's numbers and paths.
    static QMap<int, QString> parseMapFile(const QByteArray& content);
    /// The map file's bytes, at most its first kMapFileLimit: a map is a few lines, and a huge
    /// file there is a mistake not worth reading.
    static QByteArray readMapFile(const QString& path);
    static constexpr qint64 kMapFileLimit = 1 << 20;
    /// The numbering rule above: mapped numbers plus the discovered device paths. A device
    /// with a number remembered from earlier in this run (by its canonical path) gets it back
    /// while it is free, and the numbers in reserved (devices that went away) are given to
    /// new devices only when no other number is left: an adapter that comes and goes keeps
    /// its number, and one unplugged does not renumber the others.
    static QMap<int, QString> numberPorts(const QMap<int, QString>& mapped, const QStringList& discovered,
                                          const QMap<QString, int>& remembered = {},
                                          const QSet<int>& reserved = {});
    /// True when path is a character device of a tty driver or a pseudo terminal.
    static bool isSerialNode(const QString& path);

private:
    QStringList discover() const;

    QString mapFile_;
    QString devDir_;
    /// A device's name that survives re-plugging: its /dev/serial/by-id link where there is
    /// one, else its canonical node.
    QString identityOf(const QString& path) const;

    QMap<int, QString> numbering_;
    QMap<int, QString> mapped_;
    QMap<QString, int> remembered_; // device identity -> the number it had in this run
};

} // namespace quex
