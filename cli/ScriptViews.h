#pragma once
// The screens the drive logic talks to, for a tool without windows: nothing is drawn. What a
// window would show as a message or a notice is kept, so that the tool can report it and end;
// the events a command waits for (a read's table titled, a write's report, a drive message)
// are handed on through the callbacks.

#include "link/LinkView.h"
#include "params/ParameterFile.h"
#include "params/ParameterWrite.h"
#include "params/ParamsView.h"
#include "program/ProgramDialog.h"
#include "program/ProgramScreen.h"
#include "program/TraceControls.h"

#include <QStringList>

#include <functional>

namespace quexcli {

class ScriptLinkView final : public quex::LinkView
{
public:
    void setBaudrateLabel(const QString& text, Colour colour) override;
    void showMessage(const QString& text, Icon icon) override;
    void clearAddressList() override { addresses_.clear(); }
    void setAddresses(const QStringList& list) override { addresses_ = list; }
    void selectAddress(int index) override { selected_ = index; }
    QString selectedAddress() const override { return addresses_.value(selected_); }

    /// A message box the window would show; error is true for the error icon.
    std::function<void(const QString& text, bool error)> onMessage;
    /// The link reports itself lost (the red label), with its text.
    std::function<void(const QString& text)> onLinkLost;

private:
    QStringList addresses_;
    int selected_ = -1;
};

class ScriptParamsView final
    : public quex::ParamsView
    , public quex::ParameterWriteView
    , public quex::ParameterFileDialogs
{
public:
    QString title() const override { return title_; }
    void setTitle(const QString& text) override;
    void setProgress(int percent) override;
    void setProgressVisible(bool) override {}
    bool progressVisible() const override { return false; }
    void setParameterLoadingNoticeVisible(bool) override {}
    void blinkWaitingLabel() override {}
    void showParameterView() override {}
    bool programEditorVisible() const override { return false; }
    void setProgramLampsVisible(bool) override {}
    void setTransferButtonVisible(bool) override {}
    void setParameterControlsEnabled(bool) override {}
    void setMainHelpContext(int) override {}
    void setTableHelpContext(int) override {}
    bool confirm(const QString&) override { return false; }
    bool warnOkCancel(const QString&) override { return false; }
    void warnNothingChosen(const QString&) override {}

    void setWritingNoticeVisible(bool) override {}
    void hideProgramWritingNotice() override {}
    void hideTraceControls() override {}
    bool driveNoticeOpen() const override { return false; }
    void showWriteReport(const quex::WriteReport& report) override;
    void showStoreResult(const QString& text, bool ok) override;

    QString askSavePath() override { return {}; }
    QString askOpenPath() override { return {}; }
    void showError(const QString& text) override;
    void showWarning(const QString& text) override;

    std::function<void(const QString& title)> onTitle;
    std::function<void(int percent)> onProgress;
    std::function<void(const quex::WriteReport&)> onWriteReport;
    std::function<void(const QString& text, bool ok)> onStoreResult;
    std::function<void(const QString& text, bool error)> onMessage;

private:
    QString title_;
};

class ScriptProgramScreen final
    : public quex::ProgramScreen
    , public quex::TraceControls
    , public quex::ProgramDialog
{
public:
    void showEditorView() override {}
    bool editorShown() const override { return true; }
    void setEditorEnabled(bool) override {}
    void setEditorReadOnly(bool) override {}
    void focusEditor() override {}
    void updateLineAndColumn() override {}
    void setSourceCaption(const QString&) override {}
    void setSourceCaptionVisible(bool) override {}
    void setLamp(Lamp lamp, bool green) override;
    bool lampGreen(Lamp lamp) const override { return lamp == Lamp::File ? fileLamp_ : driveLamp_; }
    void showComparison(const QString& title, const QList<quex::DiffRow>& rows) override;
    void showWaitNotice(WaitNotice notice, const QString&) override;
    void hideWaitNotice(WaitNotice notice) override;
    bool waitNoticeShown(WaitNotice notice) const override;

    void setTraceModeButtonVisible(bool) override {}
    void setTraceModeButtonEnabled(bool) override {}
    void setTraceModeCaption(bool) override {}
    void setTraceControlsVisible(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void setCurrentCommand(const QString&) override {}

    void askOverwrite(const QString&, const QString&) override;
    void showDriveMessage(const QString& title, const QString& text, bool tall) override;
    bool driveMessageOpen() const override { return false; }

    /// The tool was asked to write: every overwrite question is answered yes.
    std::function<void()> onOverwriteQuestion;
    std::function<void(const QString& text)> onDriveMessage;
    std::function<void(WaitNotice notice)> onWaitNoticeHidden;
    std::function<void(Lamp lamp, bool green)> onLamp;
    std::function<void(const QList<quex::DiffRow>&)> onComparison;

private:
    bool fileLamp_ = false;
    bool driveLamp_ = false;
    unsigned notices_ = 0;
};

} // namespace quexcli
