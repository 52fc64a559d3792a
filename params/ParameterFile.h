#pragma once
// The parameter file: the whole table saved as text and opened again, for example to carry one
// drive's settings to another. Line 1 starts with "QUEX-Parameter" (older readers check only
// that) and goes on with where the file came from: "; drive=1; firmware=60512;
// saved=2026-12-16T08:30:00". Every further line is one table row, "text:name=value [unit]" or,
// without a unit, "text:name=value". The files are Windows-1252
// with CRLF so that they move unchanged between this tool and existing installations.
// Opening fills the table and the catalogue without talking to the drive.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;
class TableViews;

/// One row of a parameter file.
struct ParameterFileRow
{
    QString text;
    QString name;
    QString unit;
    QString value;
    bool operator==(const ParameterFileRow&) const = default;
};

/// A row's fields as views into a line of the file or into the table's cells, for reading and
/// writing lines without a string for every field.
struct ParameterFileFields
{
    QStringView text;
    QStringView name;
    QStringView unit;
    QStringView value;
    bool operator==(const ParameterFileFields&) const = default;
};

/// Where a parameter file came from, as its first line says; empty fields when it does not.
struct ParameterFileIdentity
{
    QString drive; // the drive's address
    QString firmware; // the drive's firmware number
    QString saved; // ISO date and time of saving
    bool operator==(const ParameterFileIdentity&) const = default;
};

/// Line 1 of a file: the header, then every known field.
QString parameterFileHeader(const ParameterFileIdentity& identity);
/// The identity in line 1; fields it does not hold stay empty.
ParameterFileIdentity parseParameterFileHeader(const QString& line);

/// The line for a row: with " [unit]" when the row has a unit.
QString parameterFileLine(const ParameterFileRow& row);
/// The same line appended to out, whose room is kept from line to line.
void appendParameterFileLine(QString& out, const ParameterFileFields& row);
/// Splits a line: the text before the first ":", the name before the first "=", the value
/// after it; with "[" the unit between "[" and "]" (to the end of the line without "]") and
/// the value before "[", less the blank that separates them.
ParameterFileRow parseParameterFileLine(const QString& line);
/// The same split, as views into line.
ParameterFileFields splitParameterFileLine(QStringView line);
/// The file name as the title label shows it: whole below 27 characters, else "\..." and its
/// last 26 characters.
QString shortenedFileName(const QString& path);

/// The file dialogs and message boxes of the parameter file.
class ParameterFileDialogs
{
public:
    virtual ~ParameterFileDialogs() = default;
    /// The chosen file name; empty when the user cancelled.
    virtual QString askSavePath() = 0;
    virtual QString askOpenPath() = 0;
    virtual void showError(const QString& text) = 0;
    virtual void showWarning(const QString& text) = 0;
};

class ParameterFile
{
public:
    static constexpr int kMaxRows = 200;
    static inline const QString kHeader = QStringLiteral("QUEX-Parameter");

    ParameterFile(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid, ParamsView& view,
                  TableViews& views, ParameterFileDialogs& dialogs);

    /// The menu item "Parameter in File Speichern": full view, dialog, file.
    void save();
    /// The menu item "Parameter-File öffnen".
    void open();

    /// Writes the table into path; false (and an error box, the old file whole) on failure.
    bool saveTo(const QString& path);
    /// Fills the table and the catalogue from path; false when it was refused or unreadable,
    /// and the table is then unchanged.
    bool openFrom(const QString& path);

    /// The table rows as saving writes them (line 1 included).
    QStringList fileLines() const;
    /// Line 1 as saving writes it now.
    QString headerLine() const;

    /// The time written into line 1 (the wall clock unless a test fixes it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    /// The identity of the file opened last.
    const ParameterFileIdentity& openedIdentity() const { return opened_; }

private:
    struct Contents
    {
        ParameterFileIdentity identity;
        QList<ParameterFileRow> rows;
        bool truncated = false; // the file held more rows than the table takes
        QList<int> unreadable; // line numbers (from 1) of rows left out: control characters
    };
    /// Reads the file before anything is changed, so that a refused or broken file leaves
    /// the table as it was.
    bool readContents(const QString& path, Contents& out);
    void applyLanguageOf(const QList<ParameterFileRow>& rows);
    void fill(const QList<ParameterFileRow>& rows);
    void showIdentity(const QString& path, const ParameterFileIdentity& identity);

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    TableViews& views_;
    ParameterFileDialogs& dialogs_;
    std::function<QDateTime()> now_;
    ParameterFileIdentity opened_;
};

} // namespace quex

// Four strings: a list of rows grows by moving its memory, not row by row.
Q_DECLARE_TYPEINFO(quex::ParameterFileRow, Q_RELOCATABLE_TYPE);
