/*
 * Finds the machine's serial devices and gives them COM numbers that stay stable while the probe
 * object lives. refresh() merges the map file with the mapping set for this run, discovers device
 * nodes and lets numberPorts() fill the gaps; probe() then answers from that result, so it needs a
 * refresh() first. Paths are compared in canonical form, so a link and its node count as one
 * device. The numbers given out are remembered by device identity, which keeps an unplugged
 * adapter's number free for its return. The map file's path and the run mapping are shared by the
 * whole process.
 */
#include "serial/PortProbe.h"

#include "serial/SerialDeviceRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quex {

namespace {

constexpr int kMaxNumber = 99;

// The order here is the order of numbering: ttyS devices come before ttyUSB devices, and so on.
const QStringList& families()
{
    static const QStringList list = {QStringLiteral("ttyS"),     QStringLiteral("ttyUSB"),
                                     QStringLiteral("ttyACM"),   QStringLiteral("ttyAMA"),
                                     QStringLiteral("ttyXRUSB"), QStringLiteral("ttyMXUSB"),
                                     QStringLiteral("ttyHS"),    QStringLiteral("rfcomm")};
    return list;
}

struct DeviceKey
{
    int family = 0;
    qint64 index = 0;
    QString name;
    bool operator<(const DeviceKey& o) const
    {
        // Comparing the index as a number puts "ttyUSB2" before "ttyUSB10", which a comparison of
        // names would not.
        return std::tie(family, index, name) < std::tie(o.family, o.index, o.name);
    }
};

// Family and number of a device name such as "ttyUSB12"; family -1 for a name of no family.
DeviceKey keyOf(const QString& path)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    const QString name = QFileInfo(path).fileName();
    const auto m = re.match(name);
    DeviceKey key{-1, 0, name};
    if (m.hasMatch()) {
        key.family = int(families().indexOf(m.captured(1)));
        key.index = m.captured(2).toLongLong();
    }
    return key;
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form; the absolute path still gives a mapped but
    // unplugged device a usable key.
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// A ttyS node exists for every UART slot the kernel reserves; slots without a UART behind them
// report the type "unknown" (0) and are not ports.
bool isPlaceholderUart(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QLatin1String("ttyS")))
        return false;
    // The kernel's own entry is asked first because reading it leaves the port unopened.
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (type.open(QIODevice::ReadOnly))
        return type.readAll().trimmed().toInt() == PORT_UNKNOWN;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal. A node that cannot be opened counts as a placeholder and
    // is not listed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    serial_struct ss{};
    // A driver that does not answer the request gets the benefit of the doubt, and its node is
    // listed.
    const bool unknown = ::ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type == PORT_UNKNOWN;
    ::close(fd);
    return unknown;
}

} // namespace

PortProbe::~PortProbe() = default;

namespace {
QString& mapFileSetting()
{
    static QString path = QStringLiteral("QUEX-Ports.ini");
    return path;
}
QMap<int, QString>& runMapping()
{
    static QMap<int, QString> mapping;
    return mapping;
}
} // namespace

QString portsMapFile()
{
    return mapFileSetting();
}

void setPortsMapFile(const QString& path)
{
    mapFileSetting() = path;
}

void setRunPortMapping(const QMap<int, QString>& mapping)
{
    runMapping() = mapping;
}

// Reuses the number the map file gives the device, be it under the same text or through a link to
// the same node; otherwise it takes the lowest number the file leaves free. With COM1 and COM2
// mapped to other devices, the result is 3. The new run mapping replaces the previous one.
int mapDeviceForThisRun(const QString& device)
{
    const QMap<int, QString> mapped =
        SystemPortProbe::parseMapFile(SystemPortProbe::readMapFile(portsMapFile()));
    // Empty when the device does not exist. The check below then keeps it from matching a mapped
    // device that is absent too and whose canonical path is just as empty.
    const QString wanted = QFileInfo(device).canonicalFilePath();
    int number = 0;
    for (auto it = mapped.cbegin(); it != mapped.cend() && number == 0; ++it)
        if (it.value() == device
            || (!wanted.isEmpty() && QFileInfo(it.value()).canonicalFilePath() == wanted))
            number = it.key();
    if (number == 0) {
        number = 1;
        while (mapped.contains(number))
            ++number;
    }
    setRunPortMapping({{number, device}});
    return number;
}

SystemPortProbe::SystemPortProbe(QString mapFile, QString devDir)
    : mapFile_(std::move(mapFile)), devDir_(std::move(devDir))
{}

// Lines that do not fit the pattern are skipped. "com7 = /dev/ttyUSB0" gives 7 and "/dev/ttyUSB0";
// the trailing blanks it strips include the carriage return of a Windows line end. When a number
// appears twice, the later line wins.
QMap<int, QString> SystemPortProbe::parseMapFile(const QByteArray& content)
{
    static const QRegularExpression re(QStringLiteral("^\\s*COM(\\d{1,2})\\s*=\\s*(\\S.*?)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QMap<int, QString> map;
    for (const QByteArray& raw : content.split('\n')) {
        const auto m = re.match(QString::fromUtf8(raw));
        if (!m.hasMatch())
            continue;
        const int n = m.captured(1).toInt();
        // The pattern's two digits already exclude 100 and above, so this drops COM0.
        if (n >= 1 && n <= kMaxNumber)
            map.insert(n, m.captured(2));
    }
    return map;
}

QMap<int, QString> SystemPortProbe::numberPorts(const QMap<int, QString>& mapped,
                                                const QStringList& discovered,
                                                const QMap<QString, int>& remembered,
                                                const QSet<int>& reserved)
{
    // Mapped entries are fixed and kept even if their device is absent; discovered devices get
    // only the numbers left over.
    QMap<int, QString> result = mapped;
    QStringList taken;
    for (const QString& p : mapped)
        taken << canonical(p);

    std::vector<std::pair<DeviceKey, QString>> devices;
    for (const QString& p : discovered) {
        // A mapping that names a link also covers the node behind it, which would otherwise be
        // listed a second time.
        if (!taken.contains(canonical(p))) {
            DeviceKey key = keyOf(p);
            if (key.family < 0)
                key.family = int(families().size()); // unknown families after the known ones
            // The "ttyS*" search also finds a name like "ttySAC0", whose letters are no listed
            // family; such devices sort last.
            devices.emplace_back(key, p);
        }
    }
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<QString> waiting;
    for (const auto& [key, path] : devices) {
        const int before = remembered.value(canonical(path), 0);
        // Devices that return to their old number are all placed before new ones are numbered. One
        // whose number is now mapped elsewhere waits like a new device.
        if (before > 0 && !result.contains(before))
            result.insert(before, path);
        else
            waiting.push_back(path);
    }
    // Free numbers that no absent device is waiting for come first.
    for (const bool useReserved : {false, true}) {
        int next = 1;
        std::vector<QString> left;
        for (const QString& path : waiting) {
            // With 2 taken and 1 reserved, the first pass gives a new device 3. The second pass
            // hands out reserved numbers, but just to devices the first could not place up to 99;
            // what is left after that gets no number.
            while (next <= kMaxNumber && (result.contains(next) || (!useReserved && reserved.contains(next))))
                ++next;
            if (next > kMaxNumber)
                left.push_back(path);
            else
                result.insert(next, path);
        }
        waiting = std::move(left);
    }
    return result;
}

// The by-id link names the adapter itself, so its identity holds even if it comes back as ttyUSB1
// instead of ttyUSB0. Without such a link the node's path has to serve.
QString SystemPortProbe::identityOf(const QString& path) const
{
    QString node = canonical(path);
    const QDir byId(devDir_ + QStringLiteral("/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.canonicalFilePath() == node)
            return link.absoluteFilePath();
    return node;
}

bool SystemPortProbe::isSerialNode(const QString& path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned maj = major(st.st_rdev);
    if (maj >= 136 && maj <= 143) // pseudo-terminal slaves (/dev/pts/N)
        return true;
    // The kernel links each character device to its subsystem; this tells a tty from other
    // character devices without opening it.
    const QString subsystem = QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(maj).arg(minor(st.st_rdev));
    return QFileInfo(subsystem).canonicalFilePath().endsWith(QLatin1String("/tty"));
}

QStringList SystemPortProbe::discover() const
{
    QStringList patterns;
    for (const QString& f : families())
        patterns << f + QLatin1Char('*');
    QStringList found;
    const QDir dir(devDir_);
    // QDir::System is needed because device nodes are not regular files.
    for (const QString& name : dir.entryList(patterns, QDir::System | QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (!isPlaceholderUart(path))
            found << path;
    }
    return found;
}

QByteArray SystemPortProbe::readMapFile(const QString& path)
{
    // In pieces: QIODevice::read(limit) would reserve the whole limit for a file of a few lines.
    QFile file(path);
    QByteArray content;
    // An unreadable or absent file gives empty content, which parses to no mappings.
    if (!file.open(QIODevice::ReadOnly))
        return content;
    char piece[4096];
    while (content.size() < kMapFileLimit) {
        // The last piece is cut to what remains, so the content never exceeds the limit; anything
        // beyond it is ignored.
        const qint64 n = file.read(piece, std::min<qint64>(sizeof piece, kMapFileLimit - content.size()));
        if (n <= 0)
            break;
        content.append(piece, n);
    }
    return content;
}

void SystemPortProbe::refresh()
{
    QMap<int, QString> mapped = parseMapFile(readMapFile(mapFile_));
    for (auto it = runMapping().cbegin(); it != runMapping().cend(); ++it) {
        // The device named for this run takes its number; a line of the file for the same
        // device under another number would list it twice.
        for (auto m = mapped.begin(); m != mapped.end();)
            m = m.value() == it.value() ? mapped.erase(m) : std::next(m);
        mapped.insert(it.key(), it.value());
    }
    const QStringList found = discover();
    // remembered_ is keyed by identity but numberPorts() looks up canonical paths, so the numbers
    // of the devices present are translated here.
    QMap<QString, int> rememberedByNode;
    QSet<QString> present;
    for (const QString& path : found) {
        const QString id = identityOf(path);
        present.insert(id);
        if (remembered_.contains(id))
            rememberedByNode.insert(canonical(path), remembered_.value(id));
    }
    QSet<int> reserved;
    for (auto it = remembered_.cbegin(); it != remembered_.cend(); ++it)
        if (!present.contains(it.key()))
            reserved.insert(it.value());
    numbering_ = numberPorts(mapped, found, rememberedByNode, reserved);
    mapped_ = mapped;
    for (auto it = numbering_.cbegin(); it != numbering_.cend(); ++it)
        if (!mapped.contains(it.key()))
            remembered_.insert(identityOf(it.value()), it.key());
}

QString SystemPortProbe::probe(int number)
{
    // An attached in-memory port takes precedence over a real device with the same number.
    if (SerialDeviceRegistry::contains(number))
        return QStringLiteral("memory:COM%1").arg(number);
    const QString path = numbering_.value(number);
    // The node is checked at the time of the call, so a mapped or numbered device that has since
    // vanished gives an empty string.
    return !path.isEmpty() && isSerialNode(path) ? path : QString();
}

} // namespace quex
