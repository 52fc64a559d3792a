#pragma once
// Text rules of the motion program that need no widget: the address prefix of a program line,
// the listing the drive sends back, the source caption of a file, the number "Teach IN" takes
// from the position display. Pure functions, so that each rule is tested on its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// A line typed as in the terminal ("#12V=100") loses "#" and the decimal digits after it;
/// any other line comes back unchanged.
QString withoutAddressPrefix(const QString& line);

/// A line of only the address prefix ("#" and digits): nothing is left to send.
bool onlyAddressPrefix(const QString& line);

/// How many editor lines the program spans: from the first line (always, even when empty) up
/// to the line before the next empty line or line that begins with a blank.
int programEnd(const QStringList& lines);

/// Where the drive would end a program that goes on: the drive takes lines up to the first
/// empty line or line that begins with a blank, so every line after it that holds something
/// would be lost without a word.
struct ProgramCut
{
    int line = 0; // 0-based: the empty or indented line where the drive stops
    bool indented = false; // the line begins with a blank (rather than being empty)
    int dropped = 0; // lines after it that hold something and would not reach the drive
    int lastDropped = 0; // 0-based: the last of them
};
std::optional<ProgramCut> programCut(const QStringList& lines);

/// The text as the drive takes it whole: lines of only blanks left out, leading blanks
/// removed. Trailing empty lines go too; they hold nothing.
QStringList closedUpProgram(const QStringList& lines);

/// Whether a line holds nothing but blanks (an empty line included).
bool blankLine(const QString& line);

/// Where the first character lies that the drive's code page cannot hold: line and column
/// (0-based), or nullopt when every character fits.
struct TextPosition
{
    int line = 0;
    int column = 0;
};
std::optional<TextPosition> firstOutsideCodePage(const QStringList& lines);
/// The character at that place as the user sees it (both halves of a surrogate pair).
QString characterAt(const QStringList& lines, TextPosition at);

/// A character as a message names it: a visible one in quotes with its code point
/// ("\"Ω\" (U+03A9)"), an invisible one by code point and name ("U+2028 LINE SEPARATOR"),
/// so that the user sees what to look for.
QString describeCharacter(const QString& character);

/// Text pasted or dropped into the editor as the drive takes it: every kind of line break
/// (CR LF, CR, the Unicode line and paragraph separators) becomes a plain line break and a
/// tab becomes a blank.
QString pastedProgramText(QString text);

/// The source caption for a file: the full path if it is at most 50 characters long,
/// otherwise "\..." followed by its last 50 characters.
QString fileCaption(const QString& path);

/// The number at the start of the position display: its leading run of digits, "-" and ".".
QString teachPosition(const QString& positionText);

/// A listing line as the editor shows it: the drive lists "IF P0=1" as "IF RUN".
QString listingLineForEditor(QString line);

/// Collects the reply to "list" as it arrives. The listing ends with a line that is just "ok";
/// a program line that contains "ok" does not end it, and a closing line whose carriage return
/// has not arrived yet is waited for. Each call looks only at text it has
/// not seen, so a long listing costs linear time however it is chunked.
class ProgramListing
{
public:
    /// Starts a new listing. p1017Format: the drive sends a title line instead of the echo.
    void reset(bool p1017Format);
    /// Looks at the whole receive buffer (which only grows while the listing arrives). Returns
    /// the program lines once the listing is complete.
    std::optional<QStringList> take(const QByteArray& puffer);

private:
    qsizetype bodyStart(const QByteArray& puffer) const;
    bool p1017Format_ = false;
    qsizetype scanned_ = 0;
};

} // namespace quex
