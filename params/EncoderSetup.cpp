#include "params/EncoderSetup.h"

#include "params/ParCatalogue.h"

#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParameterBatch.h"
#include "params/ParameterGrid.h"

#include <array>
#include <cmath>

namespace quex {

namespace {

using Cells = ParameterGridCells;

constexpr double kTestMove = 360.0;
constexpr double kLinesPerFactor = 50.0;
const QStringList kCurrents = {QStringLiteral("P44"), QStringLiteral("P76"), QStringLiteral("P160")};
const QString kTestCurrent = QStringLiteral("2"); // each of them during the test move

struct KnownEncoder
{
    double lower; // both bounds exclusive
    double upper;
    double factor;
};

// Counts per position unit of the encoders the drive supports, with their P1054 factor.
constexpr std::array<KnownEncoder, 20> kKnownEncoders = {{
    {0.989, 1.011, 1.0},     {1.27, 1.3, 0.78125},    {1.97, 2.03, 0.5},    {2.53, 2.59, 0.39062},
    {3.95, 4.05, 0.25},      {5.06, 5.18, 0.19531},   {7.9, 8.1, 0.125},    {9.8, 10.12, 0.1},
    {10.12, 10.4, 0.09766},  {15.83, 16.17, 0.0625},  {19.7, 20.25, 0.05},  {20.26, 20.7, 0.04883},
    {39.5, 40.5, 0.025},     {40.51, 41.4, 0.02441},  {79.1, 80.9, 0.0125}, {98, 101.3, 0.01},
    {101.3, 103.5, 0.00976}, {158.3, 161.7, 0.00625}, {197, 203, 0.005},    {253, 259, 0.00391},
}};

/// The drive puts one character after a number (a blank); only that mark goes, so a value
/// sent without it keeps its last digit.
QString withoutTrailingMark(QString text)
{
    if (!text.isEmpty() && !text.back().isDigit() && text.back() != u'.')
        text.chop(1);
    return text.trimmed();
}

QString notice(int lang, const char* german, const char* english)
{
    return QString::fromUtf8(lang == 1 ? german : english);
}

} // namespace

EncoderResult encoderResult(double measured, int lang)
{
    const double ratio = std::abs(measured) / kTestMove;
    double factor = 0;
    bool known = false;
    for (const KnownEncoder& e : kKnownEncoders) {
        if (e.lower < ratio && ratio < e.upper) {
            factor = e.factor;
            known = true;
            break;
        }
    }
    if (!known)
        factor = measured == 0 ? 0 : kTestMove / std::abs(measured);
    if (measured < 0)
        factor = -factor;

    EncoderResult r;
    r.factor = factor;
    r.p1054 = QString::number(factor, 'f', 5);
    if (ratio == 0) {
        r.message =
            lang == 1 ? QStringLiteral("Kein Encoder gefunden") : QStringLiteral("   No Encoder found");
        return r;
    }
    // Rounded as a whole number; formatted from the double so that a tiny factor cannot
    // overflow an integer.
    const QString lines = QString::number(std::round(kLinesPerFactor / std::abs(factor)), 'f', 0);
    r.message = lang == 1 ? QStringLiteral("Encoder mit%1 Strichen").arg(lines, 5)
                          : QStringLiteral("Encoder with%1 increments").arg(lines, 5);
    return r;
}

std::optional<double> measuredPosition(const QByteArray& valueText)
{
    bool ok = false;
    const double m = withoutTrailingMark(QString::fromLatin1(valueText)).toDouble(&ok);
    if (!ok || !std::isfinite(m))
        return std::nullopt;
    return m;
}

EncoderSetup::EncoderSetup(LinkContext& ctx, ParameterBatch& batch, ParCatalogue& catalogue,
                           ParameterGridCells& grid, EncoderWindow& window)
    : ctx_(ctx),
      batch_(batch),
      catalogue_(catalogue),
      grid_(grid),
      window_(window),
      encoderTimer_(ctx.clock),
      giveUpTimer_(ctx.clock)
{
    encoderTimer_.setCallback([this] { onEncoderTimer(); });
    giveUpTimer_.setInterval(kGiveUpMs);
    giveUpTimer_.setCallback([this] { giveUp(); });
    // The drive that was in use answers again (the link's call back, or its address chosen).
    QObject::connect(&ctx.events, &LinkEvents::driveAddressed, &linkEvents_,
                     [this] { writeBackOwedCurrents(); });
    // Stop ends the set-up in every way it can be pressed, also where it could not be sent.
    QObject::connect(&ctx.events, &LinkEvents::stopSent, &linkEvents_, [this] { onStop(); });
    QObject::connect(&ctx.events, &LinkEvents::stopNotSent, &linkEvents_, [this] { onStop(); });
}

void EncoderSetup::registerKinds(ReceiveDispatcher& dispatcher)
{
    dispatcher.setKindHandler(CommandKind::EncoderQuery,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste& head,
                                     const QByteArray&) { return onAnswer(puffer, head); });
}

void EncoderSetup::setRunning(bool running)
{
    Encoder_Setup = running;
    ctx_.watchdogHeld = running; // the measuring run answers slowly
}

bool EncoderSetup::saveSettings()
{
    savedP44.clear();
    savedP76.clear();
    savedP160.clear();
    for (int r = 1; r <= Cells::kMaxRow; ++r) {
        const QString name = grid_.cell(r, Cells::NameColumn);
        const QString value = grid_.cell(r, Cells::ValueColumn);
        if (name == QLatin1StringView("P44"))
            savedP44 = value;
        else if (name == QLatin1StringView("P76"))
            savedP76 = value;
        else if (name == QLatin1StringView("P160")) {
            savedP160 = value;
            break;
        }
    }
    return !savedP44.isEmpty() && !savedP76.isEmpty() && !savedP160.isEmpty();
}

void EncoderSetup::start()
{
    // Without a drive the poll never completes a cycle, and the flag would keep the link
    // watchdog quiet for good.
    if (Encoder_Setup || !ctx_.Verbunden || !ctx_.Serial1.Active())
        return;
    // The test move changes P44, P76 and P160; without their values the set-up could not
    // put them back, so it does not start. Where a set-up on this drive could not put them
    // back, the table shows the test currents: the values kept then are the drive's own.
    const bool owedHere = currentsOwed_ && drive_ == ctx_.Antriebsadresse;
    if (!owedHere && !saveSettings()) {
        if (warn_)
            warn_(notice(ctx_.texts.Sprachindex(),
                         "P44, P76 und P160 fehlen in der Parametertabelle. Bitte zuerst die Parameter aus "
                         "der QUEX lesen.",
                         "P44, P76 and P160 are missing from the parameter table. Please read the parameters "
                         "from the QUEX first."));
        return;
    }
    drive_ = ctx_.Antriebsadresse;
    ctx_.linkWatchdog.stop();
    ctx_.linkWatchdog.setInterval(kWatchdogMs);
    setRunning(true);
    Encoder_gestartet = false;
    giveUpTimer_.start();
}

void EncoderSetup::EncoderAutoset_Strings()
{
    for (const char* text : {"ON P12=0", "P51=0", "P1029=2 P1053=8 P1054=1", "P44=2 P76=2 P160=2"})
        ctx_.send(text, CommandKind::Plain);
    // The test move is a motion command: a stop takes it back, and every later stop reaches it.
    if (!ctx_.Antriebsadresse.isEmpty())
        ctx_.sendMotion(ctx_.Antriebsadresse, "V=100 W=360 E");
    currentsOwed_ = true; // until the drive confirms its own currents back
    // The encoder settings stay in the drive after the set-up: the table shows them at once.
    showValue(QStringLiteral("P1029"), QStringLiteral("2"));
    showValue(QStringLiteral("P1053"), QStringLiteral("8"));
    Encoder_Schritt = 0;
    encoderTimer_.setSingleShot(true);
    encoderTimer_.start(kFirstQueryMs);
    Encoder_gestartet = true;
}

void EncoderSetup::onEncoderTimer()
{
    encoderTimer_.stop();
    if (!Encoder_Setup)
        return;
    ctx_.send(Encoder_Schritt == 0 ? "P12?" : "P51?", CommandKind::EncoderQuery);
}

Reply EncoderSetup::onAnswer(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head)
{
    if (head.text.contains("P12?"))
        return onP12(Empfangspuffer);
    if (head.text.contains("P51?"))
        return onP51(Empfangspuffer);
    return Reply::Incomplete;
}

Reply EncoderSetup::onP12(const QByteArray& puffer)
{
    const qsizetype at = puffer.indexOf("P12=");
    const qsizetype cr = at < 0 ? -1 : puffer.indexOf('\r', at);
    if (cr < 0)
        return Reply::Incomplete; // the value line is not complete yet
    bool ok = false;
    const int value = puffer.mid(at + 4, cr - at - 4).trimmed().toInt(&ok);
    Position_vorher = positionText_ ? withoutTrailingMark(positionText_()) : QString();
    if (ok && value == 32)
        ctx_.send("P12=0", CommandKind::Plain);
    Encoder_Schritt = 1;
    encoderTimer_.start(kSecondQueryMs);
    return Reply::Complete;
}

Reply EncoderSetup::onP51(const QByteArray& puffer)
{
    if (!puffer.contains("P51") || !puffer.endsWith('\r'))
        return Reply::Incomplete;
    if (puffer.count('\r') < 2 && !ctx_.RS485_Betrieb)
        return Reply::Incomplete; // the echo has come, the value line not yet
    const qsizetype eq = puffer.indexOf('=', puffer.indexOf("P51"));
    const qsizetype cr = eq < 0 ? -1 : puffer.indexOf('\r', eq);
    const std::optional<double> m = cr < 0 ? std::nullopt : measuredPosition(puffer.mid(eq + 1, cr - eq - 1));
    const int lang = ctx_.texts.Sprachindex();
    if (!m) {
        // Nothing is written into P1054: a factor from an unreadable answer would be wrong.
        finish(notice(lang, "Encoder: Messung ungültig", "Encoder: invalid measurement"));
        return Reply::Refused;
    }
    const EncoderResult result = encoderResult(*m, lang);
    ctx_.send("P1054=" + result.p1054.toLatin1(), CommandKind::Plain);
    showValue(QStringLiteral("P1054"), result.p1054);
    finish(result.message);
    return Reply::Complete;
}

void EncoderSetup::showValue(const QString& name, const QString& value)
{
    for (int r = 1; r <= Cells::kMaxRow; ++r) {
        if (grid_.cell(r, Cells::NameColumn) == name) {
            grid_.setCell(r, Cells::ValueColumn, value);
            break;
        }
    }
    catalogue_.setValueOf(name, value);
}

QString EncoderSetup::ownValues(const QStringList& names) const
{
    QStringList parts;
    for (const QString& name : names)
        parts << name + u'='
                     + (name == kCurrents[0]   ? savedP44
                        : name == kCurrents[1] ? savedP76
                                               : savedP160);
    return parts.join(u' ');
}

void EncoderSetup::writeCurrentsBack(const std::function<void(const QStringList&)>& report)
{
    if (!currentsOwed_) { // the test currents never went out
        report({});
        return;
    }
    auto answered = [this, report](const QList<BatchOutcome>& outcomes) {
        QStringList notTaken;
        for (const BatchOutcome& o : outcomes) {
            // The table shows what the drive runs with: its own value once it took it, else the
            // test current it may still have.
            const bool taken = o.kind == BatchOutcome::Acknowledged;
            showValue(o.name, taken ? o.value : kTestCurrent);
            if (!taken)
                notTaken << o.name;
        }
        currentsOwed_ = !notTaken.isEmpty();
        report(notTaken);
    };
    const QList<NamedValue> own = {
        {kCurrents[0], savedP44}, {kCurrents[1], savedP76}, {kCurrents[2], savedP160}};
    if (!batch_.write(own, drive_, answered)) {
        // The port is closed (or another checked run holds the line): nothing went out.
        QList<BatchOutcome> none;
        for (const NamedValue& v : own) {
            BatchOutcome o;
            o.name = v.name;
            o.value = v.value;
            none << o; // NoAnswer
        }
        answered(none);
    }
}

void EncoderSetup::writeBackOwedCurrents()
{
    if (!currentsOwed_ || Encoder_Setup)
        return;
    const int lang = ctx_.texts.Sprachindex();
    writeCurrentsBack([this, lang](const QStringList& notTaken) {
        if (notTaken.isEmpty())
            window_.showEncoderMessage(
                notice(lang, "Encoder: %1 in der QUEX wiederhergestellt", "Encoder: %1 restored in the drive")
                    .arg(ownValues(kCurrents)));
    });
}

void EncoderSetup::restoreSettings(const std::function<void(const QStringList&)>& report)
{
    writeCurrentsBack(report);
    if (!Position_vorher.isEmpty())
        ctx_.send("P51=" + Position_vorher.toLatin1(), CommandKind::Plain);
}

namespace {

/// What the encoder window says of currents the drive did not take back.
QString notTakenText(int lang, const QString& ownValues)
{
    return notice(lang, "noch Teststrom 2 statt %1 – wird geschrieben, sobald die QUEX wieder antwortet",
                  "still test current 2 instead of %1 – written as soon as the drive answers again")
        .arg(ownValues);
}

} // namespace

void EncoderSetup::finish(const QString& message)
{
    window_.showEncoderMessage(message);
    const int lang = ctx_.texts.Sprachindex();
    restoreSettings([this, message, lang](const QStringList& notTaken) {
        if (!notTaken.isEmpty())
            window_.showEncoderMessage(message + QStringLiteral(" – ")
                                       + notTakenText(lang, ownValues(notTaken)));
    });

    setRunning(false);
    giveUpTimer_.stop();
    ctx_.startStatusPolling();
    ctx_.linkWatchdog.setInterval(kWatchdogMs);
    ctx_.linkWatchdog.start();
}

void EncoderSetup::giveUp()
{
    giveUpTimer_.stop();
    if (!Encoder_Setup)
        return;
    if (userWait_ && userWait_()) {
        giveUpTimer_.start(); // the drive answered with a message; the set-up goes on after it
        return;
    }
    // The drive stopped answering: the axis is stopped, then the set-up ends as after a stop.
    const int lang = ctx_.texts.Sprachindex();
    abort(notice(lang, "Encoder: keine Antwort – Einrichtung abgebrochen",
                 "Encoder: no answer – set-up stopped"));
    ctx_.stopMotion();
}

void EncoderSetup::onStop()
{
    if (!Encoder_Setup)
        return;
    const int lang = ctx_.texts.Sprachindex();
    abort(notice(lang, "Encoder: Einrichtung gestoppt – kein Ergebnis übernommen",
                 "Encoder: set-up stopped – no result taken over"));
}

void EncoderSetup::abort(const QString& why)
{
    // What the set-up still had queued (the test move, the queries whose answer would be
    // taken as the measurement) must not run after it was declared over: the queue is
    // dropped (a stop not yet written still goes out first), then the drive's own currents
    // and position are written back. Then the line goes back to the poll, whose link watchdog
    // reports a lost link as usual.
    setRunning(false);
    encoderTimer_.stop();
    giveUpTimer_.stop();
    ctx_.queue.drop();
    const int lang = ctx_.texts.Sprachindex();
    // Said once the drive took its currents back, or did not: never before.
    const bool changed = currentsOwed_;
    restoreSettings([this, lang, why, changed](const QStringList& notTaken) {
        QString text = why;
        if (!notTaken.isEmpty())
            text += QStringLiteral("; ") + notTakenText(lang, ownValues(notTaken));
        else if (changed)
            text += QStringLiteral("; ")
                    + notice(lang, "%1 zurückgeschrieben", "%1 written back").arg(ownValues(kCurrents));
        window_.showEncoderMessage(text);
    });
    ctx_.startStatusPolling();
    ctx_.linkWatchdog.setInterval(kWatchdogMs);
    ctx_.linkWatchdog.start();
}

void EncoderSetup::init_daten()
{
    encoderTimer_.stop();
    giveUpTimer_.stop();
    setRunning(false);
    Encoder_gestartet = false;
    Encoder_Schritt = 0;
    // A new connection may reach another drive under the same address: nothing is written
    // into it unasked. The parameter read shows what the drive runs with.
    currentsOwed_ = false;
}

} // namespace quex
