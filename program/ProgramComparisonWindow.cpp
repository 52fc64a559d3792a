/*
 * Shows a line diff as read-only text in a window that does not block the others. showRows takes
 * the finished rows, has rowsText turn them into marked and numbered lines, and replaces whatever
 * was shown before.
 */
#include "program/ProgramComparisonWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quex {

ProgramComparisonWindow::ProgramComparisonWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgrammVergleich"));
    setModal(false);
    rows_ = new QPlainTextEdit(this);
    rows_->setObjectName(QStringLiteral("VergleichZeilen"));
    rows_->setAccessibleName(tr("program comparison"));
    rows_->setReadOnly(true);
    rows_->setLineWrapMode(QPlainTextEdit::NoWrap);
    rows_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows_);
    resize(520, 420);
}

QString ProgramComparisonWindow::rowsText(const QList<DiffRow>& rows, const QString& sameText)
{
    // Also true for an empty list, so two empty programs give just sameText.
    const bool same =
        std::all_of(rows.begin(), rows.end(), [](const DiffRow& r) { return r.side == DiffRow::Side::Both; });
    QStringList out;
    if (same)
        out << sameText;
    for (const DiffRow& r : rows) {
        switch (r.side) {
        case DiffRow::Side::Both:
            out << QStringLiteral("  %1  %2").arg(r.editorLine + 1, 4).arg(r.text);
            break;
        case DiffRow::Side::EditorOnly:
            out << QStringLiteral("- %1  %2").arg(r.editorLine + 1, 4).arg(r.text);
            break;
        case DiffRow::Side::DriveOnly:
            out << QStringLiteral("+ %1  %2").arg(r.driveLine + 1, 4).arg(r.text);
            break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

void ProgramComparisonWindow::showRows(const QString& title, const QList<DiffRow>& rows,
                                       const QString& sameText)
{
    setWindowTitle(title);
    setAccessibleName(title);
    rows_->setPlainText(rowsText(rows, sameText));
    show();
    raise();
}

} // namespace quex
