/*
 * Shows the open and save dialogs for parameter files and the modal message boxes. Both dialogs
 * share one routine, which starts in the remembered folder and records the new choice only after
 * the user accepts.
 */
#include "params/ParamsFileDialogs.h"

#include "base/Callbacks.h"
#include "base/TextId.h"
#include "base/UserFiles.h"
#include "link/LinkContext.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quex {

namespace {}

QString ParamsFileDialogs::nameFilter() const
{
    // The ";;" separates the two filters; only the second label is translated.
    return QStringLiteral("QUEX Parameter Files (*.par);;") + ctx_.text(Text::AllFiles)
           + QStringLiteral(" (*.*)");
}

QString ParamsFileDialogs::ask(bool save)
{
    QFileDialog dialog(parent_);
    // The folder chosen last time, also in an earlier run.
    if (const QString last = lastDirectory(QStringLiteral("parameter")); !last.isEmpty())
        dialog.setDirectory(last);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without a suffix gets one when saving: "motor" becomes "motor.par".
    dialog.setDefaultSuffix(QStringLiteral("par"));
    dialog.setNameFilter(nameFilter());
    dialog.selectFile(QStringLiteral("*.par"));
    // An empty path tells the caller that the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    rememberDirectory(QStringLiteral("parameter"), dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void ParamsFileDialogs::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, parent_);
    // Without this the box guesses the format, and text that looks like markup would be rendered
    // instead of shown literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ParamsFileDialogs::showWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quex
