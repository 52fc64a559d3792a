/*
 * Prepares editor text for the drive and turns the drive's listing back into editor lines.
 * programEnd sets where a program stops; programCut uses it to find text that would be lost, and
 * closedUpProgram removes the blanks that cause such a cut. Further functions find characters
 * outside code page 1252 and word them for messages. Only ProgramListing keeps state: it remembers
 * how far the receive buffer was searched, so it needs a reset before each new listing.
 */
#include "program/ProgramText.h"

#include "base/Cp1252.h"

namespace quex {

QString withoutAddressPrefix(const QString& line)
{
    if (!line.startsWith(QLatin1Char('#')))
        return line;
    qsizetype i = 1;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9. "#12V=100"
    // stops at i = 3 and gives "V=100".
    while (i < line.size() && line.at(i).isDigit() && line.at(i).unicode() < 128)
        ++i;
    return line.mid(i);
}

bool onlyAddressPrefix(const QString& line)
{
    return line.startsWith(QLatin1Char('#')) && withoutAddressPrefix(line).isEmpty();
}

int programEnd(const QStringList& lines)
{
    // The first line counts untested: "", "A", " B" gives 2, because only the third line is found
    // to begin with a blank.
    int end = lines.isEmpty() ? 0 : 1;
    while (end < lines.size() && !lines.at(end).isEmpty() && !lines.at(end).startsWith(QLatin1Char(' ')))
        ++end;
    return end;
}

bool blankLine(const QString& line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

std::optional<ProgramCut> programCut(const QStringList& lines)
{
    const int end = programEnd(lines);
    if (end >= lines.size())
        return std::nullopt;
    ProgramCut cut;
    cut.line = end;
    cut.indented = !lines.at(end).isEmpty();
    for (int i = end; i < lines.size(); ++i) {
        if (!blankLine(lines.at(i))) {
            ++cut.dropped;
            cut.lastDropped = i;
        }
    }
    if (cut.dropped == 0)
        return std::nullopt;
    return cut;
}

QStringList closedUpProgram(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (blankLine(line))
            continue;
        qsizetype i = 0;
        // Needs no bounds check: blankLine was false, so a character that ends the loop exists.
        while (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t'))
            ++i;
        out << line.mid(i);
    }
    // The result holds at least one line, even for a text of only blanks.
    if (out.isEmpty())
        out << QString();
    return out;
}

std::optional<TextPosition> firstOutsideCodePage(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype at = firstOutsideCp1252(lines.at(i));
        if (at >= 0)
            return TextPosition{i, static_cast<int>(at)};
    }
    return std::nullopt;
}

QString characterAt(const QStringList& lines, TextPosition at)
{
    // value() yields an empty string for a line out of range, which the column check then turns
    // into an empty result.
    const QString line = lines.value(at.line);
    if (at.column < 0 || at.column >= line.size())
        return {};
    return line.mid(at.column, line.at(at.column).isHighSurrogate() ? 2 : 1);
}

namespace {

/// Names of the characters that show as nothing or as a blank.
const char* invisibleName(char32_t c)
{
    switch (c) {
    case 0x0009: return "CHARACTER TABULATION";
    case 0x00A0: return "NO-BREAK SPACE";
    case 0x00AD: return "SOFT HYPHEN";
    case 0x200B: return "ZERO WIDTH SPACE";
    case 0x200C: return "ZERO WIDTH NON-JOINER";
    case 0x200D: return "ZERO WIDTH JOINER";
    case 0x200E: return "LEFT-TO-RIGHT MARK";
    case 0x200F: return "RIGHT-TO-LEFT MARK";
    case 0x2028: return "LINE SEPARATOR";
    case 0x2029: return "PARAGRAPH SEPARATOR";
    case 0x202F: return "NARROW NO-BREAK SPACE";
    case 0x2060: return "WORD JOINER";
    case 0x3000: return "IDEOGRAPHIC SPACE";
    case 0xFEFF: return "ZERO WIDTH NO-BREAK SPACE";
    default: return nullptr;
    }
}

} // namespace

QString describeCharacter(const QString& character)
{
    if (character.isEmpty())
        return {};
    const char32_t c = character.toUcs4().value(0);
    // Four digits are the minimum: a no-break space gives U+00A0, while code points above FFFF
    // take more.
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    const QChar::Category category = QChar::category(c);
    // An ordinary blank counts as invisible too, by its category; having no name in the table, it
    // is shown as U+0020 alone.
    const bool invisible = invisibleName(c) || !QChar::isPrint(c) || category == QChar::Separator_Space
                           || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                           || category == QChar::Other_Format;
    if (!invisible)
        return QStringLiteral("\"%1\" (%2)").arg(character, code);
    if (const char* name = invisibleName(c))
        return code + QLatin1Char(' ') + QLatin1String(name);
    return code + (category == QChar::Other_Control ? QStringLiteral(" (control character)") : QString());
}

QString pastedProgramText(QString text)
{
    // CR LF must go first; otherwise the loop below would turn each pair into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar breakChar : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breakChar, QLatin1Char('\n'));
    // A tab at the start of a line becomes a leading blank, which programEnd takes as the end of
    // the program.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString fileCaption(const QString& path)
{
    constexpr qsizetype kMax = 50;
    if (path.size() <= kMax)
        return path;
    // The prefix comes on top of the limit: a path of 51 characters gives a caption of 54.
    return QStringLiteral("\\...") + path.right(kMax);
}

QString teachPosition(const QString& positionText)
{
    // "-12.5 mm" gives "-12.5"; a display that begins with any other character, even a blank,
    // gives an empty string.
    qsizetype n = 0;
    while (n < positionText.size()) {
        const QChar c = positionText.at(n);
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            break;
        ++n;
    }
    return positionText.left(n);
}

QString listingLineForEditor(QString line)
{
    const qsizetype at = line.indexOf(QLatin1String("IF RUN"));
    if (at >= 0)
        line.replace(at + 3, 3, QStringLiteral("P0=1"));
    return line;
}

namespace {

/// "ok" alone on its line, with or without the drive's state digit.
bool isClosingLine(const QByteArray& puffer, qsizetype at)
{
    // "ok2\r" closes the listing, "ok5\r" and "ok12\r" do not. Without its carriage return the
    // line is not yet accepted.
    const QByteArray rest = puffer.mid(at, 4);
    return rest.startsWith("ok\r")
           || (rest.size() == 4 && rest.at(2) >= '0' && rest.at(2) <= '4' && rest.at(3) == '\r');
}

} // namespace

void ProgramListing::reset(bool p1017Format)
{
    p1017Format_ = p1017Format;
    scanned_ = 0;
}

qsizetype ProgramListing::bodyStart(const QByteArray& puffer) const
{
    // The title line has to be complete before the body can start, so -1 makes take wait. In the
    // other format a missing echo means the body starts at 0.
    if (p1017Format_) {
        const qsizetype cr = puffer.indexOf('\r');
        return cr < 0 ? -1 : cr + 1;
    }
    const qsizetype header = puffer.indexOf("list\r\r");
    return header < 0 ? 0 : header + 6;
}

std::optional<QStringList> ProgramListing::take(const QByteArray& puffer)
{
    const qsizetype body = bodyStart(puffer);
    if (body < 0)
        return std::nullopt;
    // The closing line: "ok" alone on a line, complete with its carriage return.
    qsizetype from = std::max(body, scanned_);
    qsizetype okLine = -1;
    // A hit counts only at the start of a line. Testing for the body's start first also keeps at -
    // 1 from going below zero.
    for (qsizetype at = puffer.indexOf("ok", from); at >= 0; at = puffer.indexOf("ok", at + 1)) {
        if ((at == body || puffer.at(at - 1) == '\r') && isClosingLine(puffer, at)) {
            okLine = at;
            break;
        }
    }
    if (okLine < 0) {
        // Resume a few bytes back: "ok" or its line start may straddle the next chunk.
        scanned_ = std::max(body, puffer.size() - 3);
        return std::nullopt;
    }
    QStringList lines;
    qsizetype pos = body;
    // okLine is the body's start or follows a carriage return, so each line before it has one and
    // pos ends exactly on okLine. A listing without lines gives an empty list, not nullopt.
    while (pos < okLine) {
        const qsizetype cr = puffer.indexOf('\r', pos);
        lines << listingLineForEditor(fromCp1252(puffer.mid(pos, cr - pos)));
        pos = cr + 1;
    }
    return lines;
}

} // namespace quex
