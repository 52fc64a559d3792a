/*
 * Implements four view interfaces in one object, so a test can pass the same instance for each
 * role and find the whole outcome of an operation in one place. Calls store state, count or append
 * to lists, which keep the order of the calls. Paths and answers are set by the test before the
 * operation starts, since the ask and confirm methods return them immediately. Progress and help
 * contexts are dropped, and progressVisible() stays false whatever was set.
 */
#pragma once
// Records what the whole-table operations show: the parameter view, the file dialogs and
// message boxes, the write notices and the encoder window.

#include "params/EncoderSetup.h"
#include "params/ParameterFile.h"
#include "params/ParameterWrite.h"
#include "params/ParamsView.h"

#include <QStringList>

namespace paramstest {

class RecordingOperationsView final
    : public quex::ParamsView
    , public quex::ParameterFileDialogs
    , public quex::ParameterWriteView
    , public quex::EncoderWindow
{
public:
    // ParamsView
    QString title() const override { return titleText; }
    void setTitle(const QString& t) override { titleText = t; }
    void setTitleDetail(const QString& t) override { titleDetail = t; }
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}
    bool progressVisible() const override { return false; }
    void setParameterLoadingNoticeVisible(bool) override {}
    void blinkWaitingLabel() override {}
    void showParameterView() override { ++parameterViewShown; }
    bool programEditorVisible() const override { return false; }
    void setProgramLampsVisible(bool) override {}
    void setTransferButtonVisible(bool v) override { transferButton = v; }
    // Returns what setTransferButtonVisible() last stored, so code that asks for the button's
    // state sees its own earlier change.
    bool transferButtonVisible() const override { return transferButton; }
    void setParameterControlsEnabled(bool) override {}
    void setMainHelpContext(int) override {}
    void setTableHelpContext(int) override {}
    bool confirm(const QString&) override
    {
        // Counted whatever the answer, and shared with warnOkCancel(), so questions is the sum of
        // both kinds.
        ++questions;
        return answerYes;
    }
    bool warnOkCancel(const QString&) override
    {
        ++questions;
        return answerOk;
    }
    void warnNothingChosen(const QString&) override {}

    // ParameterFileDialogs
    QString askSavePath() override { return savePath; }
    QString askOpenPath() override { return openPath; }
    void showError(const QString& text) override { errors << text; }
    void showWarning(const QString& text) override { warnings << text; }

    // ParameterWriteView
    void setWritingNoticeVisible(bool v) override { writingNotice = v; }
    void hideProgramWritingNotice() override { ++programNoticeHidden; }
    void hideTraceControls() override { ++traceHidden; }
    bool driveNoticeOpen() const override { return noticeOpen; }
    // Each report is copied into the list, so a test can examine it after the write has ended and
    // check how many were shown.
    void showWriteReport(const quex::WriteReport& r) override { reports << r; }
    // The outcome is folded into the text: "+" in front for success, "-" for failure. The
    // parentheses are needed because ?: binds more weakly than +.
    void showStoreResult(const QString& text, bool ok) override { storeResults << (ok ? u'+' : u'-') + text; }

    // EncoderWindow
    void showEncoderMessage(const QString& text) override { encoderMessages << text; }

    QString titleText = QStringLiteral("Label7"), titleDetail;
    // Returned as they are by askSavePath() and askOpenPath(), so a test sets savePath before it
    // calls save().
    QString savePath, openPath;
    QStringList errors, warnings, encoderMessages, storeResults;
    QList<quex::WriteReport> reports;
    int parameterViewShown = 0, questions = 0, programNoticeHidden = 0, traceHidden = 0;
    // Both answers start as agreement, so an operation runs through its questions unless a test
    // refuses.
    bool transferButton = false, writingNotice = false, noticeOpen = false, answerYes = true, answerOk = true;
};

} // namespace paramstest
