#include "manual/StatusPoll.h"

#include "base/Cp1252.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "manual/StatusReply.h"
#include "manual/StatusView.h"
#include "params/ParCatalogue.h"

namespace quex {

namespace {

constexpr int kNoAdcUpToFirmware = 300;

QString shown(const QByteArray& bytes)
{
    return fromCp1252(bytes);
}

} // namespace

StatusPoll::StatusPoll(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                       StatusView& view)
    : ctx_(ctx),
      dispatcher_(dispatcher),
      catalogue_(catalogue),
      view_(view),
      timer_(ctx.clock),
      animation_(ctx.clock, view)
{
    timer_.setInterval(ctx.timings.statusPollMs);
    timer_.setCallback([this] { tick(); });
    QObject::connect(&ctx.events, &LinkEvents::statusPollWanted, &linkEvents_, [this](bool on) {
        if (!on) {
            timer_.stop();
        } else if (!timer_.isActive()) {
            timer_.setInterval(ctx_.timings.statusPollMs); // the line's rate may have changed
            timer_.start();
        }
    });
    // The cycle repeats only on the answer to its last query. A query given up without its
    // answer (a stop went out past it), or answered by a drive message whose notice stopped
    // the link watchdog, would end it for good: pick the cycle up again.
    QObject::connect(&ctx.events, &LinkEvents::headAbandoned, &linkEvents_, [this](CommandKind kind) {
        if (kind == CommandKind::StatusQuery && ctx_.Statusabfrage_aktiv
            && !ctx_.queue.contains(CommandKind::StatusQuery))
            ctx_.startStatusPolling();
    });
    QObject::connect(&ctx.events, &LinkEvents::driveMessageConfirmed, &linkEvents_, [this](CommandKind held) {
        if (held == CommandKind::StatusQuery && !ctx_.queue.head() && ctx_.Statusabfrage_aktiv
            && !ctx_.mode.terminalOpen())
            ctx_.startStatusPolling();
    });
    dispatcher.setKindHandler(CommandKind::StatusQuery,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste&,
                                     const QByteArray&) { return completeStatus(puffer); });
    auto output = [this](const QByteArray& puffer, const Senden_Zeichenliste& head, const QByteArray&) {
        return completeOutput(puffer, head);
    };
    dispatcher.setKindHandler(CommandKind::OutputQuery, output);
    // Nothing queues the alias; it is read like an output query.
    dispatcher.setKindHandler(CommandKind::OutputQueryAlias, output);
}

StatusPoll::~StatusPoll()
{
    for (CommandKind kind :
         {CommandKind::StatusQuery, CommandKind::OutputQuery, CommandKind::OutputQueryAlias})
        dispatcher_.setKindHandler(kind, {});
}

QByteArrayList StatusPoll::batch() const
{
    QByteArrayList b;
    b.reserve(12);
    // Only the first query names the drive; the others go to the drive addressed last.
    b << ctx_.command("P51?");
    for (const char* query : {"P336?", "P11?", "P12?", "O1?", "O2?", "O3?", "O4?"})
        b << frame("", query);
    if (ctx_.Firmwarenummer > kNoAdcUpToFirmware)
        b << frame("", "ADC?");
    for (const char* query : {"P134?", "P0?", "P1300?"})
        b << frame("", query);
    return b;
}

// ------------------------------------------------------------------ tick

bool StatusPoll::mayStartBatch() const
{
    const int pending = hooks_.transmitPending ? hooks_.transmitPending() : 0;
    const bool enabled = hooks_.windowEnabled ? hooks_.windowEnabled() : true;
    return pending == 0 && ctx_.Verbunden && enabled && ctx_.queue.waitingCount() < kMaxWaiting;
}

void StatusPoll::tick()
{
    Timer& watchdog = ctx_.linkWatchdog;
    if (!mayStartBatch()) {
        // The line is busy with something else: try again next interval, and give the
        // watchdog its full interval anew, since waiting here is not a silent drive.
        watchdog.stop();
        watchdog.start();
        return;
    }
    timer_.stop();
    watchdog.stop();
    watchdog.setInterval(kBatchWatchdogMs);
    if (!flag(hooks_.programReading) && !flag(hooks_.terminalInput) && !flag(hooks_.rs232Stopped))
        watchdog.start();
    for (const QByteArray& query : batch())
        ctx_.queue.send(query, CommandKind::StatusQuery);
}

// ------------------------------------------------------------------ kind 5

Reply StatusPoll::completeStatus(const QByteArray& puffer)
{
    if (!status::statusReplyComplete(puffer, ctx_.RS485_Betrieb))
        return Reply::Incomplete; // wait for the rest; the watchdog ends a reply that never completes
    act(puffer);
    return Reply::Complete;
}

void StatusPoll::act(const QByteArray& puffer)
{
    using status::Answer;
    const status::Classified c = status::classify(puffer);
    if (c.answer == Answer::PowerStage || c.answer == Answer::ProgramRunning) {
        const QByteArray word = status::wordValueOf(puffer);
        if (c.answer == Answer::PowerStage)
            showPowerStage(word);
        else
            view_.setProgramRunningVisible(true);
        return;
    }
    const QByteArray value = status::valueOf(puffer);
    switch (c.answer) {
    case Answer::Position:
        // A reply cut short would show a partial number; it is dropped instead.
        if (puffer.endsWith('\r'))
            view_.showPosition(shown(value));
        break;
    case Answer::Adc: view_.showAdc(shown(value)); break;
    case Answer::InPosition: showInPosition(value); break;
    case Answer::Errors: {
        const int entry = status::errorTextEntry(value);
        view_.showErrorText(entry ? ctx_.text(entry) : shown(value));
        break;
    }
    case Answer::Warnings: {
        const int entry = status::warningTextEntry(value);
        view_.showWarningText(entry ? ctx_.text(entry) : shown(value));
        break;
    }
    case Answer::Inputs1to8: inputsArrived(value, 1, true); break;
    case Answer::Inputs9to16: inputsArrived(value, 9, false); break;
    case Answer::Output: view_.showOutput(c.output, value == "1"); break;
    case Answer::ProgramState:
        if (value == "0")
            view_.setProgramRunningVisible(false);
        break;
    case Answer::Register0:
    case Answer::Register1: {
        const int r = c.answer == Answer::Register0 ? 0 : 1;
        view_.showRegister(r, QStringLiteral("R%1: ").arg(r) + shown(value));
        break;
    }
    default: break;
    }
}

void StatusPoll::showInPosition(const QByteArray& value)
{
    if (value != "1") {
        // One line says what the drive does: "In Position" or that the axis is on its way.
        view_.showInPosition(ctx_.texts.Sprachindex() == 2 ? QStringLiteral("Moving")
                                                           : QStringLiteral("In Bewegung"));
        animation_.start();
        return;
    }
    view_.showInPosition(QStringLiteral("In Position"));
    animation_.stop();
    view_.setPictureVisible(StatePicture::Motion1, false);
    view_.setPictureVisible(StatePicture::Motion2, false);
    view_.setPictureVisible(StatePicture::Motion3, false);
    if (hooks_.inPosition)
        hooks_.inPosition();
}

void StatusPoll::showPowerStage(const QByteArray& value)
{
    const bool on = value == "ON";
    view_.setPictureVisible(StatePicture::On, on);
    view_.setPictureVisible(StatePicture::Off, !on);
    if (!on) {
        view_.setPictureVisible(StatePicture::Motion1, false);
        view_.setPictureVisible(StatePicture::Motion2, false);
        view_.setPictureVisible(StatePicture::Motion3, false);
    }
}

void StatusPoll::inputsArrived(const QByteArray& value, int firstInput, bool tellsEncoder)
{
    // A value that is not a number leaves the inputs as they were; the cycle goes on.
    if (const auto bits = status::registerNumber(value)) {
        for (int k = 0; k < 8; ++k)
            view_.showInput(firstInput + k, (*bits >> k) & 1);
    }
    const bool terminal = flag(hooks_.terminalInput) || flag(hooks_.rs232Stopped);
    const bool encoder = tellsEncoder && flag(hooks_.encoderRunning);
    if (!terminal && !encoder)
        ctx_.startStatusPolling(); // this is what makes the cycle repeat
    if (terminal && hooks_.clearTerminalOutput)
        hooks_.clearTerminalOutput();
    if (encoder && !flag(hooks_.encoderTold) && hooks_.tellEncoder)
        hooks_.tellEncoder();
}

// ------------------------------------------------------------------ kinds 6 and 10

int StatusPoll::completeAnswers(const QByteArray& puffer)
{
    // Value lines whose line end has arrived: a line still arriving would leave its end to
    // the next command's reply.
    int n = 0;
    qsizetype from = 0;
    for (qsizetype cr; (cr = puffer.indexOf('\r', from)) >= 0; from = cr + 1)
        if (puffer.mid(from, cr - from).contains('='))
            ++n;
    return n;
}

Reply StatusPoll::completeOutput(const QByteArray& puffer, const Senden_Zeichenliste& head)
{
    if (!status::outputReplyComplete(puffer, ctx_.RS485_Betrieb))
        return Reply::Incomplete;
    // Every drive on the line answers a query to all ("*"): the reply is whole with the last
    // of their answers, else those would land in the next command's reply and stall the queue.
    if (head.text.startsWith("#*") && ctx_.Anzahl_QUEX > 1 && completeAnswers(puffer) < ctx_.Anzahl_QUEX)
        return Reply::Incomplete;
    const QByteArray name = status::outputName(puffer, head.text); // "#" + address + output
    // The first answer decides (with several drives, each answered on a line of its own).
    const qsizetype firstEnd = puffer.indexOf('\r', puffer.indexOf('='));
    const bool wasOff = status::valueOf(firstEnd < 0 ? puffer : puffer.left(firstEnd + 1)) == "0";
    const QByteArray next = wasOff ? "1" : "0";
    ctx_.queue.send(frame("", name.mid(1) + "=" + next), CommandKind::Plain);
    if (const int row = outputO1Row(); row > 0)
        catalogue_.setPar_Text(1, row, ParCatalogue::Wert, QString::fromLatin1(next));
    return Reply::Complete;
}

int StatusPoll::outputO1Row() const
{
    if (hooks_.outputO1Row)
        return hooks_.outputO1Row();
    for (int row = 1; row <= ParCatalogue::kLoadedEntries; ++row) {
        const QString name = catalogue_.Par_Text(1, row, ParCatalogue::Name);
        if (name == QLatin1String("O1") || name == QLatin1String("P1201 (O1)"))
            return row;
    }
    return 0;
}

} // namespace quex
