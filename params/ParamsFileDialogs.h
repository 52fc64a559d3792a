#pragma once
// The parameter file's dialogs on the desktop: the standard open and save dialogs (".par",
// asking before a file is overwritten) and the error and warning boxes.

#include "base/Callbacks.h"
#include "params/ParameterFile.h"

class QWidget;

namespace quex {

class LinkContext;

class ParamsFileDialogs final : public ParameterFileDialogs
{
public:
    ParamsFileDialogs(QWidget* parent, const LinkContext& ctx) : parent_(parent), ctx_(ctx) {}

    QString askSavePath() override { return ask(true); }
    QString askOpenPath() override { return ask(false); }
    void showError(const QString& text) override;
    void showWarning(const QString& text) override;

    /// "QUEX Parameter Files (*.par)" and all files, in the current language.
    QString nameFilter() const;

private:
    QString ask(bool save);

    QWidget* parent_;
    const LinkContext& ctx_;
};

} // namespace quex
