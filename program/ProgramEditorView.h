#pragma once
// The program editor's widgets in the main window: the editor in the work area, its source
// caption, the line and column display, the two status lamps and the buttons beside the
// editor. The feature reaches the window only through the regions handed in here; the
// transfer and the trace reach these widgets only as the screen and trace controls.

#include "program/ProgramScreen.h"
#include "program/TraceControls.h"

#include <QColor>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace quex {

class ProgramComparisonWindow;
class ProgramEditor;
class Textliste;

/// The places in the main window that the program editor fills or uses.
struct ProgramRegions
{
    QWidget* workArea = nullptr; // the editor fills it (it has a layout)
    QLabel* cursorDisplay = nullptr; // below the work area: line and column
    QLabel* fileLamp = nullptr; // left status lamp
    QLabel* driveLamp = nullptr; // right status lamp
    std::function<void(QLabel*, const QColor&)> lightLamp;
    QWidget* editorButtons = nullptr; // the group beside the editor
    QLabel* programWritingNotice = nullptr;
    QLabel* parameterLoadingNotice = nullptr;
    QLabel* parameterWritingNotice = nullptr;
};

class ProgramEditorView final
    : public ProgramScreen
    , public TraceControls
{
public:
    ProgramEditorView(const ProgramRegions& regions, const Textliste& texts);

    ProgramEditor* editor() const { return editor_; }
    QLabel* sourceCaption() const { return sourceCaption_; }
    QLabel* lineNumber() const { return lineNumber_; }
    QLabel* columnNumber() const { return columnNumber_; }
    QLabel* currentCommand() const { return currentCommand_; }
    QLabel* currentCommandCaption() const { return currentCommandCaption_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* teachButton() const { return teach_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* runLineButton() const { return runLine_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* traceModeButton() const { return traceMode_; }
    QPushButton* stepButton() const { return step_; }
    QPushButton* compareButton() const { return compare_; }
    QCheckBox* verifyBox() const { return verify_; }
    /// The comparison window once a comparison was shown, else nullptr.
    ProgramComparisonWindow* comparisonWindow() const { return comparison_; }
    const ProgramRegions& regions() const { return regions_; }

    /// Captions and hints in the current language.
    void applyTexts();
    /// The editor, the close button, "Teach IN", the write button, "Zeile ausführen",
    /// "Programm starten", "STOP", both lamps and the line and column display.
    void showEditorView() override;
    /// Everything showEditorView showed, the source caption and the trace controls.
    void hideEditorView();
    /// While a picture covers the window (the about splash) the editor view stays hidden: a
    /// read that ends or a trace step that shows and focuses the editor meanwhile would put the
    /// keyboard into a text the user cannot see. What they asked for happens when the cover goes.
    void setCovered(bool covered);
    bool editorShown() const override;
    void setEditorEnabled(bool enabled) override;
    void setEditorReadOnly(bool readOnly) override;
    void focusEditor() override;
    void updateLineAndColumn() override;
    void setSourceCaption(const QString& text) override;
    void setSourceCaptionVisible(bool visible) override;
    void setLampsVisible(bool visible);
    void setLamp(Lamp lamp, bool green) override;
    /// Told after every change of a lamp.
    void setLampListener(std::function<void()> listener) { lampListener_ = std::move(listener); }
    bool lampGreen(Lamp lamp) const override { return lampState(lamp) == 1; }
    /// Green (1), red (0) or unlit (-1) as last set; for tests and screenshots.
    int lampState(Lamp lamp) const;
    /// The regions' notices; a notice the window does not have stays unseen.
    void showComparison(const QString& title, const QList<DiffRow>& rows) override;
    void showWaitNotice(WaitNotice notice, const QString& text) override;
    void hideWaitNotice(WaitNotice notice) override;
    bool waitNoticeShown(WaitNotice notice) const override;

    void setTraceModeButtonVisible(bool visible) override;
    void setTraceModeButtonEnabled(bool enabled) override;
    void setTraceModeCaption(bool on) override;
    void setTraceControlsVisible(bool visible) override; // single step, current command and caption
    void setStepButtonEnabled(bool enabled) override;
    void setCurrentCommand(const QString& text) override;

private:
    QPushButton* button(const char* objectName);
    QLabel* waitNoticeLabel(WaitNotice notice) const;

    ProgramRegions regions_;
    const Textliste& texts_;
    ProgramEditor* editor_;
    QLabel* sourceCaption_;
    QLabel* lineCaption_;
    QLabel* lineNumber_;
    QLabel* columnCaption_;
    QLabel* columnNumber_;
    QLabel* currentCommandCaption_;
    QLabel* currentCommand_;
    QPushButton* write_;
    QPushButton* runLine_;
    QPushButton* teach_;
    QPushButton* start_;
    QPushButton* stop_;
    QPushButton* traceMode_;
    QPushButton* step_;
    QPushButton* close_;
    QPushButton* compare_;
    QCheckBox* verify_;
    ProgramComparisonWindow* comparison_ = nullptr;
    int fileLamp_ = -1;
    int driveLamp_ = -1;
    bool traceOnCaption_ = false;
    bool covered_ = false;
    bool shownWhileCovered_ = false; // the editor view was asked for under the cover
    bool focusedWhileCovered_ = false; // and the editor's focus
    std::function<void()> lampListener_;
};

} // namespace quex
