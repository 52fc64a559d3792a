/*
 * Sends a list of parameter writes, queries or one free command through the shared send queue and
 * hands one outcome per step to a callback. The entry points frame their lines and pass them to
 * start(), which queues them together and arms the stall timer. Replies arrive through the
 * handlers given to the dispatcher; each is matched to the next open step through the queue's
 * head, so results depend on answers coming in queue order. One run is held at a time, and it ends
 * in finish(), whether by the last answer, a cancel, a stall or a lost link.
 */
#include "params/ParameterBatch.h"

#include "base/Cp1252.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatcher.h"

namespace quex {

namespace {

/// The drive's message in the buffer once its line is complete, without "**"; empty before.
QString completeMessage(const QByteArray& puffer)
{
    // The line end is searched from the stars on, so an earlier line's "\r" does not count. In
    // "P5=3\r**ERR\r" the stars stand at 5 and the end at 10, which gives the 3 characters from 7:
    // "ERR".
    const qsizetype start = puffer.indexOf("**");
    if (start < 0)
        return {};
    const qsizetype end = puffer.indexOf('\r', start);
    if (end < 0)
        return {};
    return fromCp1252(puffer.mid(start + 2, end - start - 2)).trimmed();
}

} // namespace

QString batchBusyText(bool english)
{
    return english ? QStringLiteral("The drive is still busy; please try again in a moment.")
                   : QStringLiteral("Die QUEX ist noch beschäftigt; bitte gleich noch einmal.");
}

ParameterBatch::ParameterBatch(LinkContext& ctx) : ctx_(ctx), stall_(ctx.clock)
{
    stall_.setSingleShot(true);
    stall_.setInterval(kStallMs);
    stall_.setCallback([this] {
        // While userWait_ reports true the timer is only armed again, so the run is not given up
        // during that wait.
        if (userWait_ && userWait_()) {
            stall_.start();
            return;
        }
        // The drive stopped answering: what is still queued would wait for nothing.
        markInFlight();
        // Dropping comes after the marking, because markInFlight() looks at the queue's head.
        ctx_.queue.drop();
        finish();
    });
    QObject::connect(&ctx.events, &LinkEvents::linkLost, &linkEvents_, [this] {
        if (busy_)
            finish();
    });
}

void ParameterBatch::registerKinds(ReceiveDispatcher& dispatcher)
{
    // A write can end in two ways, by a bare acknowledgement or by a message of the drive; a read
    // has its handler alone, as its answer is text.
    dispatcher.setAckCompletion(CommandKind::CheckedWrite, [this] { onAcknowledged(); });
    dispatcher.setKindHandler(CommandKind::CheckedWrite,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste& head,
                                     const QByteArray&) { return onWriteReply(puffer, head); });
    dispatcher.setKindHandler(CommandKind::CheckedRead,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste& head,
                                     const QByteArray&) { return onReadReply(puffer, head); });
}

bool ParameterBatch::write(const QList<NamedValue>& values, const QByteArray& address, Done done)
{
    QList<Step> steps;
    for (const NamedValue& v : values) {
        Step s;
        s.line = frame(address.isEmpty() ? ctx_.Antriebsadresse : address, toCp1252(v.name + u'=' + v.value));
        s.outcome.name = v.name;
        s.outcome.value = v.value;
        steps << s;
    }
    return start(std::move(steps), std::move(done));
}

bool ParameterBatch::read(const QStringList& names, const QByteArray& address, Done done)
{
    QList<Step> steps;
    for (const QString& name : names) {
        Step s;
        s.line = frame(address.isEmpty() ? ctx_.Antriebsadresse : address, toCp1252(name + u'?'));
        s.outcome.name = name;
        steps << s;
    }
    return start(std::move(steps), std::move(done));
}

bool ParameterBatch::command(const QString& text, const QByteArray& address, Done done)
{
    Step s;
    s.line = frame(address.isEmpty() ? ctx_.Antriebsadresse : address, toCp1252(text));
    s.outcome.name = text;
    return start({s}, std::move(done));
}

bool ParameterBatch::start(QList<Step> steps, Done done)
{
    // A refused start leaves a current run untouched and never calls done; the caller learns of it
    // from the false alone.
    if (busy_ || !ctx_.Serial1.Active())
        return false;
    steps_ = std::move(steps);
    next_ = 0;
    done_ = std::move(done);
    busy_ = true;
    cancelled_ = false;
    // With nothing to send, done is called with an empty list before start() returns.
    if (steps_.isEmpty()) {
        finish();
        return true;
    }
    for (const Step& s : steps_)
        ctx_.queue.send(s.line,
                        s.line.endsWith("?\r") ? CommandKind::CheckedRead : CommandKind::CheckedWrite);
    stall_.start();
    return true;
}

// The pointer leads into steps_, which finish() clears: callers fill the outcome before they call
// stepAnswered() and do not use it afterwards.
ParameterBatch::Step* ParameterBatch::current(const Senden_Zeichenliste& head)
{
    // Steps are answered in the order they were queued; a head that is not the next step
    // (a run that was given up) is not ours to record.
    if (!busy_ || next_ >= steps_.size() || steps_[next_].line != head.text)
        return nullptr;
    return &steps_[next_];
}

void ParameterBatch::cancel()
{
    if (!busy_)
        return;
    // If the current step is still the head after the lines are taken back, the run stays busy;
    // its answer then ends the run through this flag.
    cancelled_ = true;
    ctx_.queue.takeBack(CommandKind::CheckedWrite);
    ctx_.queue.takeBack(CommandKind::CheckedRead);
    const Senden_Zeichenliste* head = ctx_.queue.head();
    if (!head || !current(*head))
        finish(); // nothing of the run is on the wire
}

// Only sent is set and the kind stays as it was, so a line that went out without an answer differs
// from one that was never written.
void ParameterBatch::markInFlight()
{
    const Senden_Zeichenliste* head = ctx_.queue.head();
    if (Step* step = head && head->written ? current(*head) : nullptr)
        step->outcome.sent = true;
}

void ParameterBatch::stepAnswered()
{
    steps_[next_].outcome.sent = true;
    ++next_;
    // Each answer gives the following step the full stall time again.
    if (next_ >= steps_.size() || cancelled_)
        finish();
    else
        stall_.start();
}

void ParameterBatch::onAcknowledged()
{
    const Senden_Zeichenliste* head = ctx_.queue.head();
    Step* step = head ? current(*head) : nullptr;
    if (!step)
        return;
    step->outcome.kind = BatchOutcome::Acknowledged;
    stepAnswered();
}

Reply ParameterBatch::onWriteReply(const QByteArray& puffer, const Senden_Zeichenliste& head)
{
    const QString message = completeMessage(puffer);
    if (message.isEmpty())
        return Reply::Incomplete;
    // For a head that is not the run's next step nothing is recorded, but the dispatcher is still
    // told of the refusal.
    if (Step* step = current(head)) {
        step->outcome.kind = BatchOutcome::Refused;
        step->outcome.message = message;
        stepAnswered();
    }
    return Reply::Refused;
}

Reply ParameterBatch::onReadReply(const QByteArray& puffer, const Senden_Zeichenliste& head)
{
    const QString message = completeMessage(puffer);
    if (!message.isEmpty()) {
        if (Step* step = current(head)) {
            step->outcome.kind = BatchOutcome::Refused;
            step->outcome.message = message;
            stepAnswered();
        }
        return Reply::Refused;
    }
    // The answer is the first complete line that is not the echo of the query.
    const QByteArray echo = head.text.chopped(1);
    QByteArray line;
    qsizetype from = 0;
    // Text after the last "\r" waits for more input. With the echo "P5?", the buffer "P5?\rP5=12
    // V\r" has its first line skipped and "P5=12 V" taken.
    for (qsizetype cr; (cr = puffer.indexOf('\r', from)) >= 0; from = cr + 1) {
        const QByteArray l = puffer.mid(from, cr - from).trimmed();
        if (!l.isEmpty() && l != echo && l != unframed(echo, ctx_.Antriebsadresse)) {
            line = l;
            break;
        }
    }
    if (line.isEmpty())
        return Reply::Incomplete;
    if (Step* step = current(head)) {
        const NamedValue answer = answerValue(fromCp1252(line), &step->outcome.unit);
        step->outcome.kind = BatchOutcome::Answered;
        step->outcome.value = answer.value;
        stepAnswered();
    }
    return Reply::Complete;
}

// "P5=12.5 V" gives the name "P5", the value "12.5" and the unit "V". Without "=" the name stays
// empty and the whole line is split at its first blank; without a blank the unit is emptied.
NamedValue ParameterBatch::answerValue(QStringView line, QString* unit)
{
    NamedValue v;
    const qsizetype eq = line.indexOf(u'=');
    QStringView rest = line.trimmed();
    if (eq >= 0) {
        v.name = line.left(eq).trimmed().toString();
        rest = line.mid(eq + 1).trimmed();
    }
    const qsizetype blank = rest.indexOf(u' ');
    v.value = (blank < 0 ? rest : rest.left(blank)).toString();
    if (unit)
        *unit = blank < 0 ? QString() : rest.mid(blank + 1).trimmed().toString();
    return v;
}

void ParameterBatch::finish()
{
    // Must come before the reset below, since current() finds no step once busy_ is false or
    // steps_ is empty.
    markInFlight();
    stall_.stop();
    busy_ = false;
    cancelled_ = false;
    QList<BatchOutcome> outcomes;
    outcomes.reserve(steps_.size());
    for (const Step& s : steps_)
        outcomes << s.outcome;
    steps_.clear();
    next_ = 0;
    // The callback runs last and from a local copy, so it may start the next run, which sets done_
    // and steps_ anew.
    if (Done done = std::move(done_))
        done(outcomes);
}

} // namespace quex
