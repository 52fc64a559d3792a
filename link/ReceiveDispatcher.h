#pragma once
// Serial1EventChar: collects the replies of the drive, recognises acknowledgements and drive
// messages, and hands the reply of the command in flight to the feature that owns its kind.
// The owner only says whether the reply is complete; retiring the command (clearing the
// receive buffer, sending the next one) is done here, in one place. A kind nobody registered
// stays in flight until a watchdog drops the queue.

#include "base/Clock.h"
#include "link/Command.h"
#include "link/ReceiveScan.h"
#include "link/SendQueue.h"

#include <QByteArray>

#include <array>
#include <functional>

namespace quex {

class LinkContext;

/// What an owner makes of the reply collected so far.
enum class Reply {
    Incomplete, // wait for more; the buffer and the command stay as they are
    Complete, // the reply is whole and taken over: retire the command
    Refused, // the reply is whole but the drive said no: retire the command, the owner knows
};

class ReceiveDispatcher
{
public:
    /// Evaluates the reply to head: the receive buffer as it stands, the head entry and the
    /// chunk that just arrived (without line feeds).
    using KindHandler = std::function<Reply(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head,
                                            const QByteArray& chunk)>;

    /// Longest Empfangspuffer kept; older bytes are dropped beyond it so that a flood of text
    /// while a command waits cannot exhaust memory. Far above any real reply.
    static constexpr qsizetype kMaxPuffer = 1 << 20;

    explicit ReceiveDispatcher(LinkContext& ctx);

    /// The receive handler of Serial1.
    void Serial1EventChar();

    /// Evaluation of a kind by its owner; an empty handler unregisters it.
    void setKindHandler(CommandKind kind, KindHandler handler);
    /// Completion run on an exact acknowledgement (address confirmation, reconnect, last
    /// parameter write, program quit).
    void setExactAckCompletion(CommandKind kind, std::function<void()> completion);
    /// Completion run whenever the command is acknowledged, exactly or within other text.
    void setAckCompletion(CommandKind kind, std::function<void()> completion);
    /// The search's evaluation in modes 1 and 2, and of its version and closing kinds.
    void setSearchHandlers(std::function<void()> evaluate, std::function<void()> versionKinds);

    /// Where the terminal shows what the drive sends; the terminal registers it. Without one
    /// nothing is shown, and relaying in master mode goes on all the same.
    struct TerminalOutput
    {
        /// Text of the drive while the terminal is open, without line feeds; busy: a command
        /// of the program's own waits for its answer.
        std::function<void(const QByteArray& text, bool busy)> received;
        /// Text relayed in master mode, without its first line feed.
        std::function<void(const QByteArray& text)> relayed;
    };
    void setTerminalOutput(TerminalOutput output) { terminal_ = std::move(output); }

    /// The user confirmed the notice of a drive message: the held command is retired.
    void confirmDriveMessage();
    /// Forgets an open notice (part of init_daten).
    void resetWorkingData();

    /// Master mode begins (Mastermodus is set). When the reply to a command of the program's
    /// own may still be on its way, it is discarded, not relayed: relaying starts, and begin()
    /// runs, once the line has been quiet for a while (or after kMasterSettleMaxMs of chatter).
    /// Otherwise both happen at once. A command the program writes while the relay runs (a
    /// stop) is treated alike: its reply is not relayed, and once the line has been quiet the
    /// command is retired and relaying goes on.
    void beginMasterRelay(bool replyPending, std::function<void()> begin);
    /// Master mode ends: a relay still waiting for quiet is called off.
    void endMasterRelay();
    static constexpr int kMasterSettleMaxMs = 2000;

private:
    void relayInMasterMode(QByteArray chunk);
    void echoToTerminal(const QByteArray& chunk);
    void complete(const QByteArray& chunk);
    Reply evaluateKind(const Senden_Zeichenliste& head, const QByteArray& chunk);
    void retire();
    void completeTerminalInput();
    void handleDriveMessage();
    bool normalMode() const;

    LinkContext& ctx_;
    ReceiveScan scan_;
    std::array<KindHandler, kCommandKindCount> handlers_{};
    std::array<std::function<void()>, kCommandKindCount> exactCompletions_{};
    std::array<std::function<void()>, kCommandKindCount> ackCompletions_{};
    std::function<void()> searchEvaluate_;
    std::function<void()> searchKinds_;
    TerminalOutput terminal_;
    void masterRelayReady();
    /// Holds the relay back until the line has been quiet (restarted by every chunk).
    void holdMasterRelay();

    Timer masterQuiet_; // the line has been quiet long enough for a reply to be over
    Timer masterSettleMax_;
    std::function<void()> masterBegin_;
    bool noticeOpen_ = false;
    quint64 heldId_ = 0; // the command the open notice holds; a stop may have moved past it
};

} // namespace quex
