/*
 * Stands in for the window behind the parameter feature: each setter with a body stores its
 * argument or counts the call in a public member, which a test reads afterwards. Answers flow the
 * other way: a test sets answerYes, answerOk or programEditor first, and the matching query
 * returns it at once, so no dialog ever blocks.
 */
#pragma once
// Records what the parameter feature does to the main window.

#include "params/ParamsView.h"

#include <QStringList>

#include <algorithm>

namespace paramstest {

class FakeParamsView final : public quex::ParamsView
{
public:
    QString title() const override { return titleText; }
    void setTitle(const QString& t) override { titleText = t; }
    void setProgress(int p) override
    {
        progress = p;
        // The peak outlives a later reset of the bar: after setProgress(80) and setProgress(0),
        // progress is 0 and maxProgress still 80.
        maxProgress = std::max(maxProgress, p);
        ++progressSteps;
    }
    int maxProgress = 0;
    void setProgressVisible(bool v) override { progressShown = v; }
    bool progressVisible() const override { return progressShown; }
    void setParameterLoadingNoticeVisible(bool) override {}
    void blinkWaitingLabel() override { ++blinks; }
    void showParameterView() override { ++parameterViewShown; }
    bool programEditorVisible() const override { return programEditor; }
    void setProgramLampsVisible(bool) override {}
    void setTransferButtonVisible(bool) override {}
    void setParameterControlsEnabled(bool e) override { controlsEnabled = e; }
    void setMainHelpContext(int c) override { mainHelp = c; }
    void setTableHelpContext(int c) override { tableHelp = c; }
    bool confirm(const QString&) override
    {
        ++questions;
        return answerYes;
    }
    bool warnOkCancel(const QString&) override
    {
        ++questions;
        return answerOk;
    }
    void warnNothingChosen(const QString& text) override { warnings << text; }
    QStringList warnings;

    QString titleText = QStringLiteral("Label7");
    // progress starts at -1 so that a bar never touched can be told from one set to 0.
    int progress = -1, progressSteps = 0, blinks = 0, parameterViewShown = 0, mainHelp = 0, tableHelp = 0,
        questions = 0;
    bool progressShown = false, programEditor = false, controlsEnabled = true, answerYes = true,
         answerOk = true;
};

} // namespace paramstest
