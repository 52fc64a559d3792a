#pragma once
// The parameter feature's view of the main window, on the window's own widgets. The window
// hands over the widgets it shares (the waiting notices, the lamps, the menus, the manual
// window); the title label and the buttons of the parameter view are made here.

#include "params/ParameterWrite.h"
#include "params/ParamsView.h"

#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;

namespace quex {

class CompareDialog;
class WriteReportDialog;

class ParamsWindow final
    : public ParamsView
    , public ParameterWriteView
{
public:
    struct Widgets
    {
        QWidget* clientArea = nullptr; // where the title label goes
        QWidget* table = nullptr;
        QWidget* buttonArea = nullptr; // the parameter buttons are made here
        QProgressBar* progress = nullptr;
        QLabel* percent = nullptr;
        QLabel* parameterLoading = nullptr; // the waiting labels, in blink order
        QLabel* programWriting = nullptr;
        QLabel* masterRunning = nullptr;
        QLabel* parameterWriting = nullptr; // shown while the whole table is written
        QList<QWidget*> lamps;
        QList<QAction*> lockedMenus; // Window_enable's menus
        /// Enables the manual window's controls (its "Stop" stays enabled).
        std::function<void(bool)> setManualWindowEnabled;
        QWidget* cursorDisplay = nullptr;
    };

    explicit ParamsWindow(Widgets w);

    QString title() const override;
    void setTitle(const QString& text) override;
    void setTitleDetail(const QString& text) override;
    void setProgress(int percent) override;
    void setProgressVisible(bool visible) override;
    bool progressVisible() const override;
    void setParameterLoadingNoticeVisible(bool visible) override;
    void blinkWaitingLabel() override;
    void showParameterView() override;
    bool programEditorVisible() const override;
    void setProgramLampsVisible(bool visible) override;
    void setTransferButtonVisible(bool visible) override;
    bool transferButtonVisible() const override;
    void setParameterControlsEnabled(bool enabled) override;
    void setMainHelpContext(int context) override
    {
        mainHelp_ = context;
        if (mainHelpContextSet)
            mainHelpContextSet(context);
    }
    void setTableHelpContext(int context) override { tableHelp_ = context; }
    bool confirm(const QString& text) override;
    bool warnOkCancel(const QString& text) override;
    void warnNothingChosen(const QString& text) override;

    void setWritingNoticeVisible(bool visible) override;
    void hideProgramWritingNotice() override;
    void hideTraceControls() override;
    bool driveNoticeOpen() const override;
    void showWriteReport(const WriteReport& report) override;
    void showStoreResult(const QString& text, bool ok) override;

    /// The report and compare dialogs, made on first use.
    WriteReportDialog* reportDialog();
    CompareDialog* compareDialog();

    int mainHelpContext() const { return mainHelp_; }
    int tableHelpContext() const { return tableHelp_; }
    QLabel* titleLabel() const { return title_; }
    QWidget* table() const { return w_.table; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* storeButton() const { return store_; }
    QPushButton* transferButton() const { return transfer_; }

    /// The program feature hides its editor, buttons, trace buttons and next-command display
    /// here, and says whether its editor is visible.
    std::function<void()> hideProgramEditor;
    std::function<bool()> programEditorShown;
    /// The program feature hides the button "Trace" and the next-command display here.
    std::function<void()> hideTrace;
    /// The drive-message notice is open.
    std::function<bool()> noticeOpen;
    /// The texts are English.
    std::function<bool()> english;
    /// The main window's help context changed (F1 opens that topic).
    std::function<void(int)> mainHelpContextSet;

private:
    Widgets w_;
    QLabel* title_;
    QPushButton* close_;
    QPushButton* store_;
    QPushButton* transfer_;
    QPointer<WriteReportDialog> report_;
    QPointer<CompareDialog> compare_;
    int mainHelp_ = 0;
    int tableHelp_ = 0;
};

} // namespace quex
