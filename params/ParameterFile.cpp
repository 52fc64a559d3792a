#include "params/ParameterFile.h"

#include "base/Cp1252.h"
#include "base/TextFile.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParamsView.h"
#include "params/TableViews.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace quex {

namespace {

using Cells = ParameterGridCells;

constexpr int kShortNameLimit = 27;
constexpr int kShownTail = 26;
// Far longer than any row; a longer line (a binary file) is cut so it cannot exhaust memory.
constexpr qsizetype kMaxLineBytes = 4096;

QString truncatedNotice(int lang)
{
    return lang == 1
               ? QStringLiteral(
                   "Die Datei enthält mehr als %1 Parameterzeilen; nur die ersten %1 wurden gelesen.")
               : QStringLiteral("The file holds more than %1 parameter lines; only the first %1 were read.");
}

/// The lines of a file, one at a time, without their line ends: CR LF, LF and a lone CR all end
/// a line, as editors on every system write them. A line is cut after kMaxLineBytes + 1 bytes
/// so that a file without line breaks cannot exhaust memory; the rest of it is passed over.
/// The bytes are read in blocks, and the line's text goes into a string the caller keeps for
/// every line: a new string for each line was most of the cost of opening a file.
class LineReader
{
public:
    explicit LineReader(QFile& file) : file_(file) { line_.reserve(kMaxLineBytes + 1); }

    /// The next line into text; false at the end of the file, or when it cannot be read
    /// (failed set).
    bool next(QString& text, bool& failed)
    {
        line_.clear();
        bool any = false;
        for (;;) {
            if (pos_ == block_.size() && !fill(failed))
                break;
            if (std::exchange(afterCr_, false) && block_[pos_] == '\n') {
                ++pos_; // the LF of a CR LF
                continue;
            }
            any = true;
            const char* from = block_.constData() + pos_;
            const qsizetype left = block_.size() - pos_;
            qsizetype n = 0;
            while (n < left && from[n] != '\r' && from[n] != '\n')
                ++n;
            const qsizetype room = kMaxLineBytes + 1 - line_.size();
            line_.append(from, std::min(n, std::max<qsizetype>(room, 0)));
            pos_ += n;
            if (n < left) {
                afterCr_ = block_[pos_] == '\r';
                ++pos_;
                break;
            }
        }
        if (failed || !any)
            return false;
        fromCp1252(line_, text);
        return true;
    }

private:
    bool fill(bool& failed)
    {
        constexpr qint64 kBlock = 1 << 16;
        block_.resize(kBlock);
        const qint64 read = file_.read(block_.data(), kBlock);
        if (read < 0)
            failed = true;
        block_.resize(read > 0 ? static_cast<qsizetype>(read) : 0);
        pos_ = 0;
        return read > 0;
    }

    QFile& file_;
    QByteArray block_;
    qsizetype pos_ = 0;
    bool afterCr_ = false; // the last line ended with CR: an LF right after it belongs to it
    QByteArray line_;
};

/// A character below the blank (other than a tab) has no place in a parameter row: written to
/// the drive it would end or split the command.
bool holdsControlCharacter(QStringView line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

QString unreadableNotice(int lang, const QList<int>& lines)
{
    QStringList numbers;
    for (int n : lines.mid(0, 10))
        numbers << QString::number(n);
    if (lines.size() > 10)
        numbers << QStringLiteral("…");
    return (lang == 1
                ? QStringLiteral(
                    "Diese Zeilen der Datei enthalten Steuerzeichen und wurden nicht gelesen: %1")
                : QStringLiteral("These lines of the file hold control characters and were not read: %1"))
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

QString parameterFileHeader(const ParameterFileIdentity& identity)
{
    QString line = ParameterFile::kHeader;
    const std::pair<const char*, const QString*> fields[] = {
        {"drive", &identity.drive}, {"firmware", &identity.firmware}, {"saved", &identity.saved}};
    for (const auto& [key, value] : fields)
        if (!value->isEmpty())
            line += QStringLiteral("; ") + QLatin1StringView(key) + u'=' + *value;
    return line;
}

ParameterFileIdentity parseParameterFileHeader(const QString& line)
{
    ParameterFileIdentity id;
    const QStringList parts = line.mid(ParameterFile::kHeader.size()).split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1StringView("drive"))
            id.drive = value;
        else if (key == QLatin1StringView("firmware"))
            id.firmware = value;
        else if (key == QLatin1StringView("saved"))
            id.saved = value;
    }
    return id;
}

void appendParameterFileLine(QString& out, const ParameterFileFields& row)
{
    // Built in one piece: a file of 200 rows is 200 of these.
    const bool unit = !row.unit.isEmpty();
    out.reserve(out.size() + row.text.size() + row.name.size() + row.value.size() + 2
                + (unit ? row.unit.size() + 3 : 0));
    out.append(row.text).append(u':').append(row.name).append(u'=').append(row.value);
    if (unit)
        out.append(QLatin1StringView(" [")).append(row.unit).append(u']');
}

QString parameterFileLine(const ParameterFileRow& row)
{
    QString line;
    appendParameterFileLine(line, {row.text, row.name, row.unit, row.value});
    return line;
}

ParameterFileFields splitParameterFileLine(QStringView line)
{
    ParameterFileFields row;
    QStringView rest = line;
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        row.text = rest.first(colon);
        rest = rest.sliced(colon + 1);
    }
    const qsizetype eq = rest.indexOf(u'=');
    if (eq >= 0) {
        row.name = rest.first(eq);
        rest = rest.sliced(eq + 1);
    }
    const qsizetype open = rest.indexOf(u'[');
    if (open < 0) {
        row.value = rest;
        return row;
    }
    const qsizetype close = rest.indexOf(u']', open + 1);
    row.unit = close < 0 ? rest.sliced(open + 1) : rest.sliced(open + 1, close - open - 1);
    row.value = rest.first(open);
    // Only the separating blank goes; a value written without one keeps its last character.
    if (row.value.endsWith(u' '))
        row.value.chop(1);
    return row;
}

ParameterFileRow parseParameterFileLine(const QString& line)
{
    // Each field is copied out once; the rest of the line is only looked at.
    const ParameterFileFields f = splitParameterFileLine(line);
    return {f.text.toString(), f.name.toString(), f.unit.toString(), f.value.toString()};
}

QString shortenedFileName(const QString& path)
{
    if (path.size() < kShortNameLimit)
        return path;
    return QStringLiteral("\\...") + path.right(kShownTail);
}

ParameterFile::ParameterFile(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid,
                             ParamsView& view, TableViews& views, ParameterFileDialogs& dialogs)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view), views_(views), dialogs_(dialogs)
{}

// ------------------------------------------------------------------ saving

void ParameterFile::save()
{
    // The file holds every row, so the full view is built first (and stays shown). Building
    // it hides the transfer button; an opened file not yet written keeps it.
    const bool transferOffered = view_.transferButtonVisible();
    views_.Alle_Parameter_Anzeigen();
    catalogue_.Grundansicht = false;
    if (transferOffered)
        view_.setTransferButtonVisible(true);
    const QString path = dialogs_.askSavePath();
    if (path.isEmpty())
        return;
    saveTo(path);
}

QString ParameterFile::headerLine() const
{
    ParameterFileIdentity id;
    if (catalogue_.tableFromFile) {
        // The values are still the opened file's: it says whose they are, not the drive
        // connected now (a file from other firmware warns again when opened next).
        id.drive = opened_.drive;
        id.firmware = opened_.firmware;
    } else if (ctx_.Verbunden) {
        // A table read from another drive than the one chosen since is that drive's; the
        // firmware known is the chosen drive's, so it is left out then.
        const QByteArray& read = catalogue_.tableDrive;
        const bool otherDrive = !read.isEmpty() && read != ctx_.Antriebsadresse;
        id.drive = QString::fromLatin1(otherDrive ? read : ctx_.Antriebsadresse);
        if (ctx_.Firmwarenummer > 0 && !otherDrive)
            id.firmware = QString::number(ctx_.Firmwarenummer);
    }
    id.saved = (now_ ? now_() : QDateTime::currentDateTime()).toString(Qt::ISODate);
    return parameterFileHeader(id);
}

QStringList ParameterFile::fileLines() const
{
    QStringList lines{headerLine()};
    // Every row of the table, whatever its neighbours hold: a row without a text (a parameter
    // the texts do not know) must not end the file early.
    const int last = std::min(catalogue_.Zeilenanzahl - 1, Cells::kMaxRow);
    for (int r = 1; r <= last; ++r) {
        const ParameterFileRow row{grid_.cell(r, Cells::TextColumn), grid_.cell(r, Cells::NameColumn),
                                   grid_.cell(r, Cells::UnitColumn), grid_.cell(r, Cells::ValueColumn)};
        if (!row.name.isEmpty() || !row.unit.isEmpty() || !row.text.isEmpty())
            lines << parameterFileLine(row);
    }
    return lines;
}

bool ParameterFile::saveTo(const QString& path)
{
    QString error;
    if (!writeLines1252(path, fileLines(), &error)) {
        dialogs_.showError(path + QStringLiteral(":\n") + error);
        return false;
    }
    view_.setTitle(shortenedFileName(path));
    return true;
}

// ------------------------------------------------------------------ opening

void ParameterFile::open()
{
    const QString path = dialogs_.askOpenPath();
    if (path.isEmpty())
        return;
    openFrom(path);
}

bool ParameterFile::readContents(const QString& path, Contents& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.showError(path + QStringLiteral(":\n") + file.errorString());
        return false;
    }
    bool failed = false;
    LineReader reader(file);
    QString line;
    const bool first = reader.next(line, failed);
    if (!failed && (!first || !line.startsWith(kHeader))) {
        dialogs_.showError(ctx_.text(Text::NotAParameterFile));
        return false;
    }
    if (first)
        out.identity = parseParameterFileHeader(line);
    // Room for as many rows as a file of this size can hold, up to those the table takes (a row
    // is three bytes at least), so that the list is made once instead of growing row by row.
    out.rows.reserve(static_cast<qsizetype>(std::min<qint64>(kMaxRows, file.size() / 3 + 1)));
    int number = 1; // the header's
    while (!failed) {
        if (!reader.next(line, failed))
            break;
        ++number;
        if (holdsControlCharacter(line)) {
            out.unreadable << number;
            continue;
        }
        if (out.rows.size() == kMaxRows) {
            out.truncated = true;
            break;
        }
        out.rows << parseParameterFileLine(line);
    }
    if (failed) {
        dialogs_.showError(path + QStringLiteral(":\n") + file.errorString());
        return false;
    }
    return true;
}

bool ParameterFile::openFrom(const QString& path)
{
    Contents contents;
    if (!readContents(path, contents))
        return false;

    view_.showParameterView();
    view_.setTransferButtonVisible(ctx_.Serial1.Active());
    view_.setTitle(shortenedFileName(path));
    catalogue_.tableDrive.clear(); // the file's values, not a drive's
    catalogue_.tableFromFile = true;

    // The file's language is taken over before the rows are filled: switching the language
    // relabels the table's text column, which must not replace the texts just read.
    applyLanguageOf(contents.rows);
    fill(contents.rows);
    showIdentity(path, contents.identity);

    if (contents.truncated)
        dialogs_.showWarning(truncatedNotice(ctx_.texts.Sprachindex()).arg(kMaxRows));
    if (!contents.unreadable.isEmpty())
        dialogs_.showWarning(unreadableNotice(ctx_.texts.Sprachindex(), contents.unreadable));
    return true;
}

void ParameterFile::showIdentity(const QString& path, const ParameterFileIdentity& id)
{
    opened_ = id;
    const bool en = ctx_.texts.Sprachindex() == 2;
    QString detail = path;
    if (!id.drive.isEmpty())
        detail += (en ? QStringLiteral("\nfrom drive ") : QStringLiteral("\nvon QUEX ")) + id.drive;
    if (!id.firmware.isEmpty())
        detail += (en ? QStringLiteral(", firmware ") : QStringLiteral(", Firmware ")) + id.firmware;
    if (!id.saved.isEmpty())
        detail += (en ? QStringLiteral(", saved ") : QStringLiteral(", gespeichert ")) + id.saved;
    view_.setTitleDetail(detail);
    // A file from other firmware may hold parameters this drive reads differently.
    const QString connected =
        ctx_.Verbunden && ctx_.Firmwarenummer > 0 ? QString::number(ctx_.Firmwarenummer) : QString();
    if (!id.firmware.isEmpty() && !connected.isEmpty() && id.firmware != connected)
        dialogs_.showWarning(
            en ? QStringLiteral("This file was saved from firmware %1; the connected drive has firmware %2. "
                                "Compare before writing.")
                     .arg(id.firmware, connected)
               : QStringLiteral("Diese Datei stammt von Firmware %1; die verbundene QUEX hat Firmware %2. "
                                "Bitte vor dem Schreiben vergleichen.")
                     .arg(id.firmware, connected));
}

void ParameterFile::applyLanguageOf(const QList<ParameterFileRow>& rows)
{
    for (const ParameterFileRow& row : rows) {
        if (row.name == QLatin1StringView("P265")) {
            ctx_.texts.setSprachindex(row.value == QLatin1StringView("0") ? 1 : 2);
            emit ctx_.events.languageChanged();
        }
    }
}

void ParameterFile::fill(const QList<ParameterFileRow>& rows)
{
    const int lang = ctx_.texts.Sprachindex();
    // The file's rows need not line up with the table before: each row takes its texts in
    // every language from the catalogue by its parameter's name, before the rows replace
    // them. The file's own text stands for its language and for a parameter nobody knows.
    std::array<QHash<QString, QString>, ParCatalogue::kLanguages> textByName;
    for (int l = 1; l <= ParCatalogue::kLanguages; ++l) {
        for (int entry = ParCatalogue::kLoadedEntries; entry >= 1; --entry) {
            const QString text = catalogue_.Par_Text(l, entry, ParCatalogue::Text);
            if (!text.isEmpty())
                textByName[l - 1].insert(catalogue_.Par_Text(l, entry, ParCatalogue::Name), text);
        }
    }
    for (int r = 1; r <= catalogue_.Zeilenanzahl; ++r)
        for (int c = 0; c < Cells::kColumns; ++c)
            grid_.setCell(r, c, QString());
    int r = 0;
    for (const ParameterFileRow& row : rows) {
        ++r;
        grid_.setCell(r, Cells::TextColumn, row.text);
        grid_.setCell(r, Cells::NameColumn, row.name);
        grid_.setCell(r, Cells::UnitColumn, row.unit);
        grid_.setCell(r, Cells::ValueColumn, row.value);
        for (int l = 1; l <= ParCatalogue::kLanguages; ++l)
            catalogue_.setZeilentext(r, l,
                                     l == lang ? row.text : textByName[l - 1].value(row.name, row.text));
    }
    const int n = r;
    grid_.setRowCount(n + 1);
    catalogue_.Zeilenanzahl = n + 1;

    catalogue_.Parameter_Sichern(grid_, n);
    catalogue_.Sortieren_Parameter(grid_, n, lang);
    catalogue_.Grundansicht = false;
    catalogue_.Sprachauswahl(lang, 0, grid_);
}

} // namespace quex
