/*
 * Builds the editor with its caption, position display and buttons inside regions the main window
 * supplies, and switches their visibility, texts and lamps on request. The constructor creates
 * everything hidden; showEditorView and hideEditorView then switch the editor and its controls as
 * a group, while trace controls are shown by calls of their own. While the view is covered,
 * requests to show or focus the editor are only remembered, and setCovered carries them out when
 * the cover goes. The lamps, wait notices and the cursor display belong to the regions and are
 * only driven from here.
 */
#include "program/ProgramEditorView.h"

#include "base/TextId.h"
#include "base/ui/FittedText.h"

#include "base/Textliste.h"
#include "program/ProgramComparisonWindow.h"
#include "program/ProgramEditor.h"
#include "program/ProgramMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <utility>

namespace quex {

namespace {

// The format is fixed to plain text because Qt otherwise guesses, and program lines or file names
// that look like markup would be rendered as such. The accessible name is a copy of the first text
// and does not follow later changes, so labels with changing content get a fixed name from the
// caller.
QLabel* plainLabel(QWidget* parent, const QString& text, const char* objectName)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextFormat(Qt::PlainText);
    l->setAccessibleName(text);
    return l;
}

} // namespace

ProgramEditorView::ProgramEditorView(const ProgramRegions& regions, const Textliste& texts)
    : regions_(regions), texts_(texts)
{
    QWidget* area = regions_.workArea;
    editor_ = new ProgramEditor(area);
    // Without a layout the editor takes the area's size as it is at this moment and does not
    // follow later resizing.
    if (area->layout())
        area->layout()->addWidget(editor_);
    else
        editor_->setGeometry(0, 0, area->width(), area->height());
    editor_->hide();

    // Above the work area, between the top row and the editor.
    QWidget* client = area->parentWidget() ? area->parentWidget() : area;
    // The caption lies outside the work area, so it hangs on the area's parent; a work area
    // without a parent has to hold it itself.
    sourceCaption_ = plainLabel(client, QString(), "Quelle");
    sourceCaption_->setAccessibleName(QObject::tr("program source"));
    // Right of the view buttons, above the editor, left of "Program Running".
    sourceCaption_->setGeometry(140, area->y() - 16, 214, 15);
    sourceCaption_->hide();

    // "Zeile" n "Spalte" m, in the display below the work area.
    QLabel* display = regions_.cursorDisplay;
    display->setText(QString());
    // The four labels stand side by side at fixed places; the last one ends at 142 + 70 = 212 and
    // so fits the width of 220.
    display->resize(220, display->height());
    lineCaption_ = plainLabel(display, QStringLiteral("Zeile"), "ZeileText");
    lineCaption_->setGeometry(0, 0, 34, display->height());
    lineNumber_ = plainLabel(display, QStringLiteral("0"), "ZeileNummer");
    lineNumber_->setAccessibleName(QObject::tr("line"));
    lineNumber_->setGeometry(36, 0, 60, display->height());
    columnCaption_ = plainLabel(display, QStringLiteral("Spalte"), "SpalteText");
    columnCaption_->setGeometry(100, 0, 40, display->height());
    columnNumber_ = plainLabel(display, QStringLiteral("0"), "SpalteNummer");
    columnNumber_->setAccessibleName(QObject::tr("column"));
    columnNumber_->setGeometry(142, 0, 70, display->height());

    regions_.fileLamp->hide();
    regions_.driveLamp->hide();

    QWidget* group = regions_.editorButtons;
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    write_ = button("ProgrammSpeichernButton");
    runLine_ = button("ZeileAusfuehrenButton");
    teach_ = button("TeachInButton");
    start_ = button("ProgrammStartenButton");
    stop_ = button("StopButton");
    traceMode_ = button("TraceModusButton");
    step_ = button("TraceButton");
    close_ = button("ProgrammSchliessenButton");
    compare_ = button("ProgrammVergleichenButton");
    verify_ = new QCheckBox(group);
    verify_->setObjectName(QStringLiteral("PruefenNachSchreibenBox"));
    currentCommandCaption_ =
        plainLabel(group, QStringLiteral("Aktuelles Kommando :"), "AktuellesKommandoText");
    currentCommand_ = plainLabel(group, QString(), "AktuellesKommando");
    currentCommand_->setAccessibleName(QObject::tr("current command"));
    // A label does not paint its own background by default; without this the white set below would
    // not show.
    currentCommand_->setAutoFillBackground(true);
    QPalette white = currentCommand_->palette();
    white.setColor(QPalette::Window, Qt::white);
    currentCommand_->setPalette(white);
    grid->addWidget(write_, 0, 0, 1, 2);
    grid->addWidget(runLine_, 1, 0);
    grid->addWidget(teach_, 1, 1);
    grid->addWidget(start_, 2, 0);
    grid->addWidget(stop_, 2, 1);
    grid->addWidget(traceMode_, 3, 0);
    grid->addWidget(step_, 3, 1);
    grid->addWidget(currentCommandCaption_, 4, 0);
    grid->addWidget(currentCommand_, 4, 1);
    grid->addWidget(compare_, 5, 0, 1, 2);
    grid->addWidget(verify_, 6, 0, 1, 2);
    grid->addWidget(close_, 7, 0, 1, 2);
    currentCommand_->setFixedHeight(20);
    // Row 8 holds no widget and takes all spare height, which keeps the rows above it together at
    // the top.
    grid->setRowStretch(8, 1);
    // Widgets with a parent appear together with it unless hidden explicitly, so each one is
    // hidden until the editor view or the trace asks for it.
    for (QWidget* w :
         {static_cast<QWidget*>(write_), static_cast<QWidget*>(runLine_), static_cast<QWidget*>(teach_),
          static_cast<QWidget*>(start_), static_cast<QWidget*>(stop_), static_cast<QWidget*>(traceMode_),
          static_cast<QWidget*>(step_), static_cast<QWidget*>(close_),
          static_cast<QWidget*>(currentCommandCaption_), static_cast<QWidget*>(currentCommand_),
          static_cast<QWidget*>(compare_), static_cast<QWidget*>(verify_)})
        w->hide();
    // Has to come last, as it writes to the buttons, the check box and the labels created above.
    applyTexts();
}

QPushButton* ProgramEditorView::button(const char* objectName)
{
    auto* b = new QPushButton(regions_.editorButtons);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

// May run again whenever the texts change: it sets captions and hints only and leaves visibility
// and lamp states alone.
void ProgramEditorView::applyTexts()
{
    const auto caption = [](QPushButton* b, const QString& text, const QString& hint) {
        b->setText(text);
        // The "&" marks the shortcut letter and is not part of the spoken name: "&Neu" becomes
        // "Neu".
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        b->setToolTip(hint);
    };
    caption(write_, texts_.text(Text::WriteProgramToDrive), texts_.text(Text::WriteProgramHint));
    caption(runLine_, texts_.text(Text::RunLine), texts_.text(Text::RunLineHint));
    caption(teach_, QStringLiteral("Teach IN"),
            QStringLiteral("Fügt in aktiver Zeile die aktueller QUEX-Position ein"));
    caption(start_, texts_.text(Text::StartProgram), texts_.text(Text::StartProgramHint));
    caption(stop_, QStringLiteral("STOP"), texts_.text(Text::StopProgramHint));
    caption(step_, QStringLiteral("Trace"), texts_.text(Text::SingleStep));
    caption(close_, texts_.text(Text::Close), texts_.text(Text::Help));
    caption(compare_, compareButtonText(texts_), QString());
    verify_->setText(verifyBoxText(texts_));
    verify_->setAccessibleName(verify_->text());
    // Passes the remembered state back in, so that new texts do not flip the caption.
    setTraceModeCaption(traceOnCaption_);
    currentCommandCaption_->setText(texts_.text(Text::CurrentCommand));
    currentCommandCaption_->setAccessibleName(texts_.text(Text::CurrentCommand));
    regions_.fileLamp->setToolTip(texts_.text(Text::FileLampHint));
    regions_.driveLamp->setToolTip(texts_.text(Text::DriveLampHint));
}

// The caption names the present state and the hint the opposite action: with trace on, the button
// reads TraceModeOn and its hint is TraceOffHint. This changes the display only, not the trace
// mode itself.
void ProgramEditorView::setTraceModeCaption(bool on)
{
    traceOnCaption_ = on;
    traceMode_->setText(texts_.text(on ? Text::TraceModeOn : Text::TraceModeOff));
    traceMode_->setAccessibleName(traceMode_->text());
    traceMode_->setToolTip(texts_.text(on ? Text::TraceOffHint : Text::TraceOnHint));
}

void ProgramEditorView::showEditorView()
{
    // Nothing is shown while covered; the request is kept for setCovered.
    if (covered_) {
        shownWhileCovered_ = true;
        return;
    }
    editor_->show();
    // The trace mode button and the step controls are left out on purpose of this list, since they
    // have their own switches; hideEditorView does hide them.
    for (QWidget* w :
         {static_cast<QWidget*>(close_), static_cast<QWidget*>(teach_), static_cast<QWidget*>(write_),
          static_cast<QWidget*>(runLine_), static_cast<QWidget*>(start_), static_cast<QWidget*>(stop_),
          static_cast<QWidget*>(compare_), static_cast<QWidget*>(verify_)})
        w->show();
    setLampsVisible(true);
    regions_.cursorDisplay->show();
}

void ProgramEditorView::hideEditorView()
{
    editor_->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(close_), static_cast<QWidget*>(teach_), static_cast<QWidget*>(write_),
          static_cast<QWidget*>(runLine_), static_cast<QWidget*>(start_), static_cast<QWidget*>(stop_),
          static_cast<QWidget*>(traceMode_), static_cast<QWidget*>(compare_), static_cast<QWidget*>(verify_)})
        w->hide();
    setTraceControlsVisible(false);
    setLampsVisible(false);
    regions_.cursorDisplay->hide();
    sourceCaption_->hide();
}

bool ProgramEditorView::editorShown() const
{
    // Asks for the editor's own state relative to its parent, so the answer stays true when a
    // window further up is hidden or minimised.
    return editor_->isVisibleTo(editor_->parentWidget());
}

void ProgramEditorView::setEditorEnabled(bool enabled)
{
    editor_->setEnabled(enabled);
}

void ProgramEditorView::setEditorReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

void ProgramEditorView::setCovered(bool covered)
{
    // The flag has to change before the remembered requests run, or showEditorView and focusEditor
    // would only note them again.
    covered_ = covered;
    if (covered) {
        editor_->clearFocus(); // the keys leave the text that goes out of sight
        return;
    }
    // Each request is cleared as it is read, so it is carried out once. Showing comes before
    // focusing, because a hidden widget cannot take the keyboard focus.
    if (std::exchange(shownWhileCovered_, false))
        showEditorView();
    if (std::exchange(focusedWhileCovered_, false))
        focusEditor();
}

void ProgramEditorView::focusEditor()
{
    // A disabled editor drops the request altogether; it is not remembered for later, even while
    // covered.
    if (!editor_->isEnabled())
        return;
    if (covered_) {
        focusedWhileCovered_ = true;
        return;
    }
    // Shows the editor alone, without its buttons and lamps; those come with showEditorView.
    editor_->show();
    editor_->setFocus();
}

void ProgramEditorView::setSourceCaption(const QString& text)
{
    setFittedText(sourceCaption_, text); // a file name may be long
}

void ProgramEditorView::setSourceCaptionVisible(bool visible)
{
    sourceCaption_->setVisible(visible);
}

// The switch has no default, so a compiler can warn when a new notice lacks its label. Both a
// value outside the list and a region without that label give null, which callers have to check.
QLabel* ProgramEditorView::waitNoticeLabel(WaitNotice notice) const
{
    switch (notice) {
    case WaitNotice::ProgramWriting: return regions_.programWritingNotice;
    case WaitNotice::Loading: return regions_.parameterLoadingNotice;
    case WaitNotice::ParameterWriting: return regions_.parameterWritingNotice;
    }
    return nullptr;
}

void ProgramEditorView::showComparison(const QString& title, const QList<DiffRow>& rows)
{
    // Created at the first comparison and used again for later ones, so a new result replaces the
    // rows of the last. The editor's top-level window is its parent and deletes it.
    if (!comparison_)
        comparison_ = new ProgramComparisonWindow(editor_->window());
    comparison_->showRows(title, rows, comparisonSameText(texts_));
}

void ProgramEditorView::showWaitNotice(WaitNotice notice, const QString& text)
{
    if (QLabel* label = waitNoticeLabel(notice)) {
        label->setText(text);
        label->show();
    }
}

void ProgramEditorView::hideWaitNotice(WaitNotice notice)
{
    if (QLabel* label = waitNoticeLabel(notice))
        label->hide();
}

bool ProgramEditorView::waitNoticeShown(WaitNotice notice) const
{
    const QLabel* label = waitNoticeLabel(notice);
    // isVisible also needs every parent to be visible, so a notice set to show inside a hidden
    // window counts as not shown.
    return label && label->isVisible();
}

void ProgramEditorView::setTraceModeButtonVisible(bool visible)
{
    traceMode_->setVisible(visible);
}

void ProgramEditorView::setTraceModeButtonEnabled(bool enabled)
{
    traceMode_->setEnabled(enabled);
}

void ProgramEditorView::setStepButtonEnabled(bool enabled)
{
    step_->setEnabled(enabled);
}

void ProgramEditorView::setCurrentCommand(const QString& text)
{
    currentCommand_->setText(text);
}

// The step button and the current command with its caption belong together; the trace mode button
// is not among them, as it must stay reachable to switch the trace on.
void ProgramEditorView::setTraceControlsVisible(bool visible)
{
    step_->setVisible(visible);
    currentCommand_->setVisible(visible);
    currentCommandCaption_->setVisible(visible);
}

void ProgramEditorView::setLampsVisible(bool visible)
{
    regions_.fileLamp->setVisible(visible);
    regions_.driveLamp->setVisible(visible);
}

// The state is stored as 1 for green and 0 for red before anything is painted, so lampState is
// right even without a lightLamp function. The listener runs last and can read the new state; it
// is called on every set, also when the colour stays the same.
void ProgramEditorView::setLamp(Lamp lamp, bool green)
{
    QLabel* l = lamp == Lamp::File ? regions_.fileLamp : regions_.driveLamp;
    (lamp == Lamp::File ? fileLamp_ : driveLamp_) = green ? 1 : 0;
    if (regions_.lightLamp)
        regions_.lightLamp(l, green ? QColor(Qt::green) : QColor(Qt::red));
    if (lampListener_)
        lampListener_();
}

int ProgramEditorView::lampState(Lamp lamp) const
{
    return lamp == Lamp::File ? fileLamp_ : driveLamp_;
}

void ProgramEditorView::updateLineAndColumn()
{
    // Both numbers already count from 1, so they are shown unchanged. The display does not follow
    // the caret by itself: this has to be called after each move.
    lineNumber_->setText(QString::number(editor_->caretLine()));
    columnNumber_->setText(QString::number(editor_->caretColumn()));
}

} // namespace quex
