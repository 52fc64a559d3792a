#include "link/VersionAnswer.h"

#include "link/LinkContext.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"

namespace quex {

namespace {
constexpr int kVersionTextLength = 15; // "Version" + separator + six characters + "\r"
constexpr int kNewFirmware = 30202;
constexpr int kForeignFirmware = 990000;
} // namespace

std::optional<int> firmwareNumberFromCode(const QByteArray& code)
{
    if (code.size() != 6)
        return std::nullopt;
    for (char c : code)
        if (c < '0' || c > '9')
            return std::nullopt;
    const QByteArray reordered = code.mid(2, 2) + code.mid(0, 2) + code.mid(4, 2);
    return reordered.toInt();
}

QByteArray p1028ValueFor(int number)
{
    return (number >= kNewFirmware && number < kForeignFirmware) ? QByteArray("40") : QByteArray("8");
}

std::optional<QByteArray> completeVersionText(const QByteArray& puffer, bool rs485)
{
    QByteArray copy = puffer;
    if (!rs485) {
        // The echo of the command comes first, unless the drive does not echo (an RS485
        // interface the settings do not know of yet, as in a search): the answer itself is
        // never taken for the echo.
        const qsizetype cr = copy.indexOf('\r');
        const qsizetype version = copy.indexOf("Version");
        if (version < 0 || version > cr)
            copy.remove(0, cr + 1); // nothing when there is no carriage return
    }
    if (!copy.contains('\r') || copy.size() <= 14)
        return std::nullopt;
    const qsizetype at = copy.indexOf("Version");
    if (at < 0)
        return std::nullopt;
    QByteArray text = copy.mid(at, kVersionTextLength);
    const qsizetype cr = text.indexOf('\r');
    if (cr < 0)
        return std::nullopt;
    text.remove(cr, 1);
    return text;
}

std::optional<VersionAnswer> parseVersionText(const QByteArray& text)
{
    const auto number = firmwareNumberFromCode(text.mid(8, 6));
    if (!number)
        return std::nullopt;
    VersionAnswer answer;
    answer.text = QString::fromLatin1(text);
    answer.number = *number;
    answer.extended = text.size() > 12 && text.at(12) == '5';
    return answer;
}

void installVersionHandler(ReceiveDispatcher& dispatcher, LinkContext& ctx)
{
    dispatcher.setKindHandler(
        CommandKind::FirmwareVersion,
        [&ctx](const QByteArray& puffer, const Senden_Zeichenliste&, const QByteArray&) {
            if (!puffer.contains("Version"))
                return Reply::Incomplete;
            const auto text = completeVersionText(puffer, ctx.RS485_Betrieb);
            if (!text)
                return Reply::Incomplete; // wait for the rest of the answer
            // A code in another layout leaves the version data as it was; the reply is complete.
            if (const auto answer = parseVersionText(*text)) {
                ctx.Versionstext = answer->text;
                ctx.view.setVersionText(answer->text);
                ctx.Firmwarenummer = answer->number;
                ctx.P1028_Wert = p1028ValueFor(answer->number);
                if (ctx.Firmwarenummer > kForeignFirmware)
                    ctx.Firmwarenummer = 0;
                ctx.Erweiterte_Variante = answer->extended;
                emit ctx.events.versionKnown(answer->text);
            }
            return Reply::Complete;
        });
}

} // namespace quex
