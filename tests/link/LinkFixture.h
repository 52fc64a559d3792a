#pragma once
// A drive link on a scripted port and a recording view, in virtual time.

#include "base/Clock.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"

#include <QByteArrayList>
#include <QHash>

#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure output for Qt's texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toStdString() << '"';
}

namespace linktest {

/// A port whose received bytes come from the test and whose writes are recorded with the
/// settings they went out with.
class ScriptedPort final : public quex::LinkPort
{
public:
    struct Write
    {
        QByteArray bytes;
        int com;
        int baud;
        qint64 at;
    };

    explicit ScriptedPort(quex::Clock& clock) : clock_(clock) {}

    qint64 transmit(const QByteArray& text) override
    {
        if (!active)
            return 0; // a closed port writes nothing
        writes.push_back({text, com, baud, clock_.nowMs()});
        if (onWrite)
            onWrite(text);
        return text.size();
    }
    QByteArray receiveAll() override
    {
        QByteArray out;
        out.swap(pending_);
        return active ? out : QByteArray();
    }
    bool Active() const override { return active; }
    void setActive(bool on) override { active = on && !refusing.contains(com); }
    OpenFailure openFailure() const override
    {
        return active || !refusing.contains(com) ? OpenFailure{} : refusing.value(com);
    }
    int COMPort() const override { return com; }
    void setCOMPort(int port) override { com = port; }
    int Baudrate() const override { return baud; }
    void setBaudrate(int rate) override { baud = rate; }
    void setHandshakeRtsCts(bool on) override { rtsCts = on; }
    int inventoryCount() const override { return inventory; }
    bool present() const override { return plugged; }

    /// The adapter is pulled: the port closes and the link is told.
    void unplug()
    {
        plugged = false;
        active = false;
        notifyRemoved();
    }
    /// The adapter is back under its number (a udev or map-file event).
    void plugBack()
    {
        plugged = true;
        notifyInventoryChanged();
    }

    /// Bytes arriving from the line, delivered as one notification.
    void receive(const QByteArray& bytes)
    {
        pending_ += bytes;
        notifyReceived();
    }
    /// Everything written so far as one text; clears the record.
    QByteArray takeWritten()
    {
        QByteArray all;
        for (const auto& w : writes)
            all += w.bytes;
        writes.clear();
        return all;
    }

    bool active = false;
    int com = 1;
    int baud = 9600;
    bool rtsCts = true;
    int inventory = 1;
    bool plugged = true;
    QHash<int, OpenFailure> refusing; // ports that do not open, and why
    std::vector<Write> writes;
    std::function<void(const QByteArray&)> onWrite;

private:
    quex::Clock& clock_;
    QByteArray pending_;
};

/// Records what the link shows.
class FakeView final : public quex::LinkView
{
public:
    void setBaudrateLabel(const QString& text, Colour colour) override
    {
        baudLabel = text;
        baudColour = colour;
    }
    void setAddressLabel(const QString& text) override { addressLabel = text; }
    void setLinkPictureVisible(bool v) override { linkPicture = v; }
    void setPositionDisplayVisible(bool v) override { positionDisplay = v; }
    void setVersionText(const QString& text) override { versionText = text; }
    void setSearchStatus(bool v, const QString& text) override { searchStatus = v ? text : QString(); }
    void setCancelButtonVisible(bool v) override { cancelVisible = v; }
    void setSearchAgainButtonVisible(bool v) override { searchAgainVisible = v; }
    void setBackgroundPictureVisible(bool v) override { background = v; }
    void setViewButtonsVisible(bool v) override { viewButtons = v; }
    void runSplashSteps() override { ++splashRuns; }
    void setMainMenusEnabled(bool e) override { menusEnabled = e; }
    void setMasterMenuEnabled(bool e) override { masterMenuEnabled = e; }
    void setWindowEnabled(bool e) override { windowEnabled = e; }
    void setQueueLengthLabel(int waiting) override { queueLabel = waiting; }
    void showMessage(const QString& text, Icon) override { messages << text; }
    void clearAddressList() override
    {
        addresses.clear();
        selected = -1;
    }
    void setAddresses(const QStringList& list) override
    {
        addresses = list;
        selected = list.size() == 1 ? 0 : -1;
    }
    void selectAddress(int index) override { selected = index; }
    QString selectedAddress() const override
    {
        return selected >= 0 && selected < addresses.size() ? addresses.at(selected) : QString();
    }
    void setAddressBoxText(const QString& text) override { addressBox = text; }
    void setAddressChoiceVisible(bool v) override { addressChoice = v; }

    QString baudLabel, addressLabel, versionText, searchStatus, addressBox;
    Colour baudColour = Colour::Window;
    bool linkPicture = false, positionDisplay = true, cancelVisible = true, searchAgainVisible = false;
    bool background = true, viewButtons = false, menusEnabled = false, masterMenuEnabled = true;
    bool windowEnabled = false, addressChoice = false;
    int splashRuns = 0, queueLabel = 0, selected = -1;
    QStringList messages, addresses;
    // What the features beside the link show: the manual window's address and the terminal.
    QString manualAddress;
    bool manualAddressVisible = false, memoVisible = true;
    QByteArray memo;
};

/// What the link told its listeners.
struct EventLog
{
    explicit EventLog(quex::LinkEvents& events)
    {
        QObject::connect(&events, &quex::LinkEvents::statusPollWanted, &scope,
                         [this](bool on) { pollWanted = on; });
        QObject::connect(&events, &quex::LinkEvents::searchFinished, &scope, [this](bool single) {
            ++searchesFinished;
            singleListing = single;
        });
        QObject::connect(&events, &quex::LinkEvents::connected, &scope, [this] { ++connections; });
    }
    bool pollWanted = false;
    int searchesFinished = 0;
    bool singleListing = false;
    int connections = 0;
    QObject scope;
};

/// Everything a link test needs, wired together.
struct LinkRig
{
    LinkRig()
    {
        texts.append(1, 74, QStringLiteral("keine Verbindung"));
        texts.append(1, 146, QStringLiteral("Parameter nicht geladen"));
        texts.append(1, 176, QStringLiteral("Kein QUEX gefunden"));
        // The manual window and the terminal, as far as the link reaches them.
        QObject::connect(&ctx().events, &quex::LinkEvents::driveChosen, &events.scope,
                         [this](const QString& a) { view.manualAddress = a; });
        QObject::connect(&ctx().events, &quex::LinkEvents::severalDrivesFound, &events.scope,
                         [this] { view.manualAddressVisible = true; });
        link.dispatcher().setTerminalOutput({[this](const QByteArray& text, bool) { view.memo += text; },
                                             [this](const QByteArray& text) {
                                                 if (view.memoVisible)
                                                     view.memo += text;
                                             }});
    }
    quex::LinkContext& ctx() { return link.context(); }
    /// Makes the port behave like drives on the line: every command line written is
    /// answered 5 ms later with its echo, a line feed, the answer and "\n\r". answer gets
    /// the line without its carriage return and returns a null text for silence.
    void answerWith(std::function<QByteArray(const QByteArray& line)> answer)
    {
        port.onWrite = [this, answer](const QByteArray& bytes) {
            for (const QByteArray& line : bytes.split('\r')) {
                if (line.isEmpty())
                    continue;
                const QByteArray a = answer(line);
                if (a.isNull())
                    continue;
                const QByteArray reply = line + "\r\n" + a + "\n\r";
                auto& timer = replies.emplace_back(std::make_unique<quex::Timer>(clock));
                timer->setSingleShot(true);
                timer->setCallback([this, reply] { port.receive(reply); });
                timer->start(5);
            }
        };
    }
    /// The lines written since the last call, each without its carriage return.
    QByteArrayList writtenLines()
    {
        QByteArrayList lines = port.takeWritten().split('\r');
        lines.removeAll(QByteArray());
        return lines;
    }
    /// Receives bytes and moves time so that timers the reply started may run.
    void reply(const QByteArray& bytes) { port.receive(bytes); }

    quex::VirtualClock clock;
    quex::Textliste texts;
    ScriptedPort port{clock};
    FakeView view;
    quex::DriveLink link{clock, texts, port, view};
    EventLog events{link.context().events};
    std::list<std::unique_ptr<quex::Timer>> replies; // answers on their way; die before the clock
};

} // namespace linktest
