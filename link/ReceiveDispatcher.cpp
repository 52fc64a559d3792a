#include "link/ReceiveDispatcher.h"

#include "link/LinkContext.h"
#include "link/LinkPort.h"

#include <algorithm>
#include <utility>

namespace quex {

namespace {

bool isAcknowledgement(QByteArrayView puffer, QByteArrayView text)
{
    return puffer.size() == text.size() + 3 && puffer.startsWith(text) && puffer.endsWith("ok\r");
}

} // namespace

ReceiveDispatcher::ReceiveDispatcher(LinkContext& ctx)
    : ctx_(ctx), masterQuiet_(ctx.clock), masterSettleMax_(ctx.clock)
{
    masterQuiet_.setCallback([this] { masterRelayReady(); });
    masterSettleMax_.setCallback([this] { masterRelayReady(); });
}

void ReceiveDispatcher::beginMasterRelay(bool replyPending, std::function<void()> begin)
{
    masterBegin_ = std::move(begin);
    if (!replyPending) {
        masterRelayReady();
        return;
    }
    masterSettleMax_.stop();
    holdMasterRelay();
}

void ReceiveDispatcher::holdMasterRelay()
{
    // Twenty characters' time at the line's rate with a little turnaround: a gap that long
    // ends any reply of the drive.
    const int baud = std::max(1, ctx_.Serial1.Baudrate());
    masterQuiet_.setInterval(std::max(30, 200000 / baud + 10));
    masterQuiet_.start();
    // Chatter that never pauses holds the relay back no longer than this.
    if (!masterSettleMax_.isActive()) {
        masterSettleMax_.setInterval(kMasterSettleMaxMs);
        masterSettleMax_.start();
    }
}

void ReceiveDispatcher::endMasterRelay()
{
    masterQuiet_.stop();
    masterSettleMax_.stop();
    masterBegin_ = nullptr;
}

void ReceiveDispatcher::masterRelayReady()
{
    masterQuiet_.stop();
    masterSettleMax_.stop();
    // The line has been quiet: the command of the program's own on the wire (a stop) has had
    // its answer. Nothing else retires it while the relay runs; a second stop waiting behind
    // it goes out now and is waited for in the same way.
    if (ctx_.mode.masterRelay() && ctx_.queue.head()) {
        ctx_.Empfangspuffer.clear();
        ctx_.queue.Liste_aktualisieren();
        if (ctx_.queue.head()) {
            holdMasterRelay();
            return;
        }
    }
    if (auto begin = std::exchange(masterBegin_, nullptr))
        begin();
}

void ReceiveDispatcher::setKindHandler(CommandKind kind, KindHandler handler)
{
    handlers_[static_cast<size_t>(kindIndex(kind))] = std::move(handler);
}

void ReceiveDispatcher::setExactAckCompletion(CommandKind kind, std::function<void()> completion)
{
    exactCompletions_[static_cast<size_t>(kindIndex(kind))] = std::move(completion);
}

void ReceiveDispatcher::setAckCompletion(CommandKind kind, std::function<void()> completion)
{
    ackCompletions_[static_cast<size_t>(kindIndex(kind))] = std::move(completion);
}

void ReceiveDispatcher::setSearchHandlers(std::function<void()> evaluate, std::function<void()> versionKinds)
{
    searchEvaluate_ = std::move(evaluate);
    searchKinds_ = std::move(versionKinds);
}

bool ReceiveDispatcher::normalMode() const
{
    return ctx_.mode.normal();
}

void ReceiveDispatcher::Serial1EventChar()
{
    QByteArray chunk = ctx_.Serial1.RecString();
    if (ctx_.mode.masterRelay()) {
        scan_.reset();
        // The reply to a command of the program's own (the one on the line when the master was
        // started, or a stop written since) is never sent back: a relayed stop's echo is a
        // command line again, which the drive would run and echo once more, for ever.
        if (masterBegin_ || ctx_.queue.head())
            holdMasterRelay();
        else
            relayInMasterMode(std::move(chunk));
        return;
    }

    scan_.beforeAppend(ctx_.Empfangspuffer);
    ctx_.Empfangspuffer.append(chunk);
    if (ctx_.Empfangspuffer.size() > kMaxPuffer) {
        ctx_.Empfangspuffer.remove(0, ctx_.Empfangspuffer.size() - kMaxPuffer);
        scan_.reset();
    }

    if (!normalMode())
        scan_.reset(); // the search reads and cuts the buffer its own way
    if (ctx_.mode.line() == LineMode::Scan || ctx_.mode.line() == LineMode::AddressQuery) {
        if (searchEvaluate_)
            searchEvaluate_();
    }
    if (!normalMode())
        return;

    // Only where there is one: replacing copies a buffer that shares its bytes with the chunk.
    if (ctx_.Empfangspuffer.contains('\n'))
        ctx_.Empfangspuffer.replace('\n', QByteArray());
    if (chunk.contains('\n'))
        chunk.replace('\n', QByteArray());
    scan_.scanNew(ctx_.Empfangspuffer);
    echoToTerminal(chunk);
    scan_.normaliseAcknowledgement(ctx_.Empfangspuffer);
    const bool driveMessage = scan_.holdsDriveMessage();

    if (ctx_.queue.head())
        complete(chunk);
    if (!normalMode())
        return;
    if (!ctx_.queue.head() && !driveMessage) {
        ctx_.Empfangspuffer.clear(); // nobody asked for this text
        scan_.reset();
    }
    completeTerminalInput();
    if (driveMessage && normalMode())
        handleDriveMessage();
    if ((ctx_.queue.headIs(CommandKind::SearchVersion) || ctx_.queue.headIs(CommandKind::SearchClose))
        && normalMode() && searchKinds_)
        searchKinds_();
}

void ReceiveDispatcher::relayInMasterMode(QByteArray chunk)
{
    if (chunk != "#0R")
        ctx_.Serial1.TrmString(chunk);
    const qsizetype lf = chunk.indexOf('\n');
    if (lf >= 0)
        chunk.remove(lf, 1);
    if (terminal_.relayed)
        terminal_.relayed(chunk);
}

void ReceiveDispatcher::echoToTerminal(const QByteArray& chunk)
{
    if (!ctx_.mode.terminalOpen() || !terminal_.received)
        return;
    if (scan_.holdsDriveMessage())
        return; // part of a drive message: the notice shows it
    terminal_.received(chunk, ctx_.queue.head() != nullptr);
}

void ReceiveDispatcher::retire()
{
    ctx_.Empfangspuffer.clear();
    scan_.reset();
    ctx_.queue.Liste_aktualisieren();
}

void ReceiveDispatcher::complete(const QByteArray& chunk)
{
    const Senden_Zeichenliste head = *ctx_.queue.head(); // the head may be retired below
    const QByteArray& puffer = ctx_.Empfangspuffer;

    const auto& ackCompletion = ackCompletions_[static_cast<size_t>(kindIndex(head.Kommandoart))];
    if (isAcknowledgement(puffer, head.text) || (ctx_.RS485_Betrieb && puffer == "ok\r")) {
        if (const auto& completion = exactCompletions_[static_cast<size_t>(kindIndex(head.Kommandoart))])
            completion();
        if (ackCompletion)
            ackCompletion();
        retire();
        return;
    }
    if (scan_.holdsAcknowledgement(puffer, head.text, head.id)) {
        if (ackCompletion)
            ackCompletion();
        retire();
        return;
    }
    if (evaluateKind(head, chunk) != Reply::Incomplete)
        retire();
}

Reply ReceiveDispatcher::evaluateKind(const Senden_Zeichenliste& head, const QByteArray& chunk)
{
    KindHandler handler = handlers_[static_cast<size_t>(kindIndex(head.Kommandoart))];
    if (!handler && head.Kommandoart == CommandKind::OutputQueryAlias)
        handler = handlers_[static_cast<size_t>(kindIndex(CommandKind::OutputQuery))];
    if (!handler)
        return Reply::Incomplete;
    return handler(ctx_.Empfangspuffer, head, chunk);
}

void ReceiveDispatcher::completeTerminalInput()
{
    const auto* head = ctx_.queue.head();
    if (!head || head->Kommandoart != CommandKind::TerminalCharacter)
        return;
    const QByteArray& puffer = ctx_.Empfangspuffer;
    if (puffer.contains("ok\r") || puffer == head->text + "ok\r" || puffer == head->text)
        retire();
}

void ReceiveDispatcher::handleDriveMessage()
{
    QByteArray& puffer = ctx_.Empfangspuffer;
    const qsizetype start = puffer.indexOf("**");
    if (start < 0)
        return; // the message went with a completed reply
    if (start > 0) {
        puffer.remove(0, start);
        scan_.reset();
    }
    if (!puffer.contains('\r'))
        return; // wait for the rest of the message
    // One notice per message: further chunks while it is open only collect.
    if (noticeOpen_)
        return;
    puffer.chop(1);
    scan_.reset();
    ctx_.linkWatchdog.stop();
    noticeOpen_ = true;
    heldId_ = ctx_.queue.head() ? ctx_.queue.head()->id : 0;
    const QByteArray message = puffer;
    emit ctx_.events.driveMessage(message, ctx_.queue.head());
}

void ReceiveDispatcher::resetWorkingData()
{
    scan_.reset();
    noticeOpen_ = false;
    heldId_ = 0;
}

void ReceiveDispatcher::confirmDriveMessage()
{
    noticeOpen_ = false;
    ctx_.Empfangspuffer.clear();
    scan_.reset();
    const auto* head = ctx_.queue.head();
    // Only the command the notice held is retired: a stop that went out meanwhile has moved
    // the queue on, and its successor waits for its own answer.
    const bool stillHeld = head && head->id == heldId_;
    const CommandKind held = stillHeld ? head->Kommandoart : CommandKind::Plain;
    if (stillHeld)
        ctx_.queue.Liste_aktualisieren();
    emit ctx_.events.driveMessageConfirmed(held);
}

} // namespace quex
