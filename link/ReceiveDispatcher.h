#pragma once
// Serial1EventChar: collects the replies of the drive, recognises acknowledgements and drive
// messages, and hands the reply of the command in flight to the subsystem that owns its
// Kommandoart. Owners register here; a kind nobody registered simply stays in flight until
// a watchdog drops the queue.

#include "base/Clock.h"
#include "link/SendQueue.h"

#include <QByteArray>

#include <array>
#include <functional>

namespace quex {

class LinkContext;

class ReceiveDispatcher
{
public:
    /// Evaluates the reply to head. The handler decides whether the reply is complete; if so,
    /// it clears the Empfangspuffer and calls Liste_aktualisieren, else it leaves both alone.
    using KindHandler = std::function<void(QByteArray& Empfangspuffer,
                                           const Senden_Zeichenliste& head,
                                           const QByteArray& chunk)>;

    /// What the owners of the drive-message notice and of the refused values supply.
    struct DriveMessageHooks
    {
        /// Kinds 4 and 7: adds the program line that the message refers to (and marks it).
        std::function<QByteArray(const QByteArray& message, const Senden_Zeichenliste& head)> addProgramLine;
        std::function<void()> programWriteEnded; // the message names a "label"
        std::function<void()> valueRefused;      // the head was a single parameter write
        /// Shows the notice (10 ms after the message is complete) and disables the windows.
        std::function<void(const QByteArray& message)> showNotice;
    };

    /// Longest Empfangspuffer kept; older bytes are dropped beyond it so that a flood of text
    /// while a command waits cannot exhaust memory. Far above any real reply.
    static constexpr qsizetype kMaxPuffer = 1 << 20;
    /// The status poll's queries.
    static constexpr quint8 kStatusQueryKind = 5;

    explicit ReceiveDispatcher(LinkContext& ctx);

    /// The receive handler of Serial1.
    void Serial1EventChar();

    /// Evaluation of a kind in its owning subsystem (kinds 3, 5, 6, 9, 10, 12, 14..18, 23).
    void setKindHandler(int kind, KindHandler handler);
    /// Completion run on an exact acknowledgement (kinds 7, 8, 11, 19).
    void setExactAckCompletion(int kind, std::function<void()> completion);
    /// The search's evaluation in modes 1 and 2, and of its kinds 21 and 22.
    void setSearchHandlers(std::function<void()> evaluate, std::function<void()> kinds21And22);
    void setDriveMessageHooks(DriveMessageHooks hooks) { messageHooks_ = std::move(hooks); }

    /// The user confirmed the notice of a drive message.
    void confirmDriveMessage();
    /// Forgets a pending or open notice (part of init_daten).
    void resetWorkingData();

private:
    void relayInMasterMode(QByteArray chunk);
    void echoToTerminal(const QByteArray& chunk);
    void normaliseAcknowledgement();
    void complete(const QByteArray& chunk);
    bool runKindHandler(const Senden_Zeichenliste& head, const QByteArray& chunk);
    void retire();
    void completeTerminalInput();
    void handleDriveMessage();
    bool normalMode() const;

    LinkContext& ctx_;
    std::array<KindHandler, 24> handlers_{};
    std::array<std::function<void()>, 24> exactCompletions_{};
    std::function<void()> searchEvaluate_;
    std::function<void()> searchKinds_;
    DriveMessageHooks messageHooks_;
    Timer noticeDelay_;
    QByteArray pendingMessage_;
    bool noticeOpen_ = false;
};

} // namespace quex
