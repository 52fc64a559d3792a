#include "manual/StatusPoll.h"

#include "base/Cp1252.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "manual/StatusReply.h"
#include "manual/StatusView.h"
#include "params/ParCatalogue.h"

namespace quex {

namespace {

constexpr quint8 kStatusKind = 5;
constexpr int kNoAdcUpToFirmware = 300;

QString shown(const QByteArray& bytes)
{
    return fromCp1252(bytes);
}

} // namespace

StatusPoll::StatusPoll(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                       StatusView& view)
    : ctx_(ctx), dispatcher_(dispatcher), catalogue_(catalogue), view_(view), animation_(ctx.clock, view)
{
    ctx_.statusPollTimer.setCallback([this] { tick(); });
    dispatcher.setKindHandler(kStatusKind, [this](QByteArray& puffer, const Senden_Zeichenliste&,
                                                  const QByteArray&) { completeStatus(puffer); });
    auto output = [this](QByteArray& puffer, const Senden_Zeichenliste& head, const QByteArray&) {
        completeOutput(puffer, head);
    };
    dispatcher.setKindHandler(6, output);
    dispatcher.setKindHandler(10, output); // nothing queues 10; it is read like an output query
}

StatusPoll::~StatusPoll()
{
    ctx_.statusPollTimer.setCallback({});
    for (int kind : {int(kStatusKind), 6, 10})
        dispatcher_.setKindHandler(kind, {});
}

QByteArrayList StatusPoll::batch() const
{
    QByteArrayList b;
    b.reserve(12);
    // Only the first query names the drive; the others go to the drive addressed last.
    b << "#" + ctx_.Antriebsadresse + "P51?\r" << "#P336?\r" << "#P11?\r" << "#P12?\r"
      << "#O1?\r" << "#O2?\r" << "#O3?\r" << "#O4?\r";
    if (ctx_.Firmwarenummer > kNoAdcUpToFirmware)
        b << "#ADC?\r";
    b << "#P134?\r" << "#P0?\r" << "#P1300?\r";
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
    ctx_.statusPollTimer.stop();
    watchdog.stop();
    watchdog.setInterval(kBatchWatchdogMs);
    if (!flag(hooks_.programReading) && !flag(hooks_.terminalInput) && !flag(hooks_.rs232Stopped))
        watchdog.start();
    for (const QByteArray& query : batch())
        ctx_.queue.send(query, kStatusKind);
}

// ------------------------------------------------------------------ kind 5

void StatusPoll::completeStatus(QByteArray& puffer)
{
    if (!status::statusReplyComplete(puffer, ctx_.RS485_Betrieb))
        return; // wait for the rest; the watchdog ends a reply that never completes
    act(puffer);
    retire(puffer);
}

void StatusPoll::retire(QByteArray& puffer)
{
    puffer.clear();
    ctx_.queue.Liste_aktualisieren();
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
    case Answer::Adc:
        view_.showAdc(shown(value));
        break;
    case Answer::InPosition:
        showInPosition(value);
        break;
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
    case Answer::Inputs1to8:
        inputsArrived(value, 1, true);
        break;
    case Answer::Inputs9to16:
        inputsArrived(value, 9, false);
        break;
    case Answer::Output:
        view_.showOutput(c.output, value == "1");
        break;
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
    default:
        break;
    }
}

void StatusPoll::showInPosition(const QByteArray& value)
{
    if (value != "1") {
        view_.showInPosition(QString());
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
    const bool encoder = tellsEncoder && ask(ctx_.hooks.encoderSetupRunning);
    if (!terminal && !encoder)
        ctx_.startStatusPolling(); // this is what makes the cycle repeat
    if (terminal) {
        if (hooks_.clearTerminalOutput)
            hooks_.clearTerminalOutput();
        else
            ctx_.view.clearTerminalMemo();
    }
    if (encoder && !flag(hooks_.encoderTold) && hooks_.tellEncoder)
        hooks_.tellEncoder();
}

// ------------------------------------------------------------------ kinds 6 and 10

void StatusPoll::completeOutput(QByteArray& puffer, const Senden_Zeichenliste& head)
{
    if (!status::outputReplyComplete(puffer, ctx_.RS485_Betrieb))
        return;
    const QByteArray name = status::outputName(puffer, head.text);
    const bool wasOff = status::valueOf(puffer) == "0";
    const QByteArray next = wasOff ? "1" : "0";
    ctx_.queue.send(name + "=" + next + "\r", 0);
    if (const int row = outputO1Row(); row > 0)
        catalogue_.setPar_Text(1, row, ParCatalogue::Wert, QString::fromLatin1(next));
    retire(puffer);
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
