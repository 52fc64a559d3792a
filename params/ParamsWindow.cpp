/*
 * Shows the state of the parameter feature on the main window's widgets and puts its questions and
 * results to the user. The constructor makes the title label and three buttons, all hidden, inside
 * the areas handed over; later calls switch the text, colour, visibility or enabled state of these
 * and of the shared widgets. A callback that is not set does nothing or counts as false. The
 * waiting labels carry their blink state in their own palette colour, so no counter is kept. The
 * questions block until answered, while the store result opens and returns at once.
 */
#include "params/ParamsWindow.h"

#include "base/ui/FittedText.h"

#include "params/CompareDialog.h"
#include "params/WriteReportDialog.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quex {

namespace {

const QColor kAqua(0, 255, 255);
const QColor kBlue(0, 0, 255);

QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    if (parent && parent->layout())
        parent->layout()->addWidget(b);
    // Hidden explicitly, because Qt would otherwise show the button together with its parent when
    // that is shown later.
    b->hide();
    return b;
}

QColor background(const QLabel* l)
{
    return l->palette().color(QPalette::Window);
}

void paint(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
    // A QLabel leaves its background to the parent unless this is on, so the palette colour would
    // stay unseen.
    l->setAutoFillBackground(true);
}

} // namespace

ParamsWindow::ParamsWindow(Widgets w) : w_(std::move(w))
{
    title_ = new QLabel(QStringLiteral("Label7"), w_.clientArea);
    title_->setObjectName(QStringLiteral("TabellenTitel"));
    title_->setTextFormat(Qt::PlainText);
    // Right of the view buttons, above the table, left of "Program Running".
    title_->setGeometry(140, 32, 214, 16);
    title_->hide();
    // The layout has to exist before the three calls below: button() adds to a layout it finds and
    // does not make one.
    if (w_.buttonArea && !w_.buttonArea->layout())
        new QVBoxLayout(w_.buttonArea);
    close_ = button(w_.buttonArea, QStringLiteral("Schließen"), "SchliessenButton");
    store_ = button(w_.buttonArea, QStringLiteral("Parameter in QUEX speichern"), "SpeichernButton");
    transfer_ = button(w_.buttonArea, QStringLiteral("Parameter in QUEX übertragen"), "UebertragenButton");
    store_->setToolTip(QStringLiteral("Parameter werden innerhalb der QUEX dauerhaft im EEProm gespeichert"));
    transfer_->setToolTip(QStringLiteral("Alle Parameter aus der Tabelle werden in die QUEX geschrieben"));
    // blinkWaitingLabel flips these labels only from exactly aqua or blue, so a label left in
    // another colour would never start to blink.
    for (QLabel* l : {w_.parameterLoading, w_.programWriting})
        if (l)
            paint(l, kAqua);
}

QString ParamsWindow::title() const
{
    return title_->text();
}

void ParamsWindow::setTitle(const QString& text)
{
    // The text goes in first: the fitting receives just the label and has to find the new text
    // there.
    title_->setText(text);
    title_->setAccessibleName(text);
    shrinkToFit(title_);
}

void ParamsWindow::setTitleDetail(const QString& text)
{
    title_->setToolTip(text);
    title_->setAccessibleDescription(text);
}

void ParamsWindow::setProgress(int percent)
{
    // QProgressBar ignores a value outside its range, so with a range of 0 to 100 a 103 would
    // leave the bar where it stood; clamped, it fills the bar.
    if (w_.progress)
        w_.progress->setValue(qBound(0, percent, 100));
    if (w_.percent)
        w_.percent->setText(QString::number(percent) + u'%');
}

void ParamsWindow::setProgressVisible(bool visible)
{
    if (w_.progress)
        w_.progress->setVisible(visible);
    if (w_.percent)
        w_.percent->setVisible(visible);
}

bool ParamsWindow::progressVisible() const
{
    // isHidden() asks about the bar itself, so the answer stays true while the window around it is
    // not on screen; isVisible() would then say false.
    return w_.progress && !w_.progress->isHidden();
}

void ParamsWindow::setParameterLoadingNoticeVisible(bool visible)
{
    if (w_.parameterLoading)
        w_.parameterLoading->setVisible(visible);
}

// Changes at most one label per call, the first that is not hidden. With both labels of the loop
// shown, parameterLoading goes aqua, blue, aqua on successive calls while programWriting stands
// still; masterRunning gets its turn when both are hidden or null.
void ParamsWindow::blinkWaitingLabel()
{
    for (QLabel* l : {w_.parameterLoading, w_.programWriting}) {
        if (!l || l->isHidden())
            continue;
        const QColor c = background(l);
        if (c == kAqua)
            paint(l, kBlue);
        else if (c == kBlue)
            paint(l, kAqua);
        return;
    }
    if (QLabel* l = w_.masterRunning; l && !l->isHidden()) {
        // This label swaps aqua with the application's button colour instead of blue; the colour
        // is read anew on each call.
        const QColor menu = l->style() ? QPalette().color(QPalette::Button) : QColor();
        const QColor c = background(l);
        if (c == kAqua)
            paint(l, menu);
        else if (c == menu)
            paint(l, kAqua);
    }
}

// Leaves the transfer button as it is, since setTransferButtonVisible decides about that one
// separately.
void ParamsWindow::showParameterView()
{
    if (hideProgramEditor)
        hideProgramEditor();
    if (w_.cursorDisplay)
        w_.cursorDisplay->hide();
    title_->show();
    if (w_.table)
        w_.table->show();
    close_->show();
    store_->show();
}

bool ParamsWindow::programEditorVisible() const
{
    // Calling an empty std::function throws, hence the test first. Without a callback the answer
    // is false, which lets TableViews::parameterEditorButton switch between its views.
    return programEditorShown && programEditorShown();
}

void ParamsWindow::setProgramLampsVisible(bool visible)
{
    for (QWidget* l : w_.lamps)
        l->setVisible(visible);
}

void ParamsWindow::setTransferButtonVisible(bool visible)
{
    transfer_->setVisible(visible);
}

bool ParamsWindow::transferButtonVisible() const
{
    return !transfer_->isHidden();
}

void ParamsWindow::setParameterControlsEnabled(bool enabled)
{
    if (w_.setManualWindowEnabled)
        w_.setManualWindowEnabled(enabled);
    // The casts give the list a single element type, QWidget*, without which the loop could not
    // deduce it.
    for (QWidget* wdg : {w_.table, static_cast<QWidget*>(store_), static_cast<QWidget*>(close_),
                         static_cast<QWidget*>(transfer_)})
        if (wdg)
            wdg->setEnabled(enabled);
    for (QAction* a : w_.lockedMenus)
        a->setEnabled(enabled);
}

bool ParamsWindow::confirm(const QString& text)
{
    // Esc or closing the box counts as No. The box runs its own event loop, so timers and other
    // events are still handled before this returns.
    return QMessageBox::question(w_.clientArea, QString(), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void ParamsWindow::warnNothingChosen(const QString& text)
{
    QMessageBox::warning(w_.clientArea, QString(), text);
}

bool ParamsWindow::warnOkCancel(const QString& text)
{
    return QMessageBox::warning(w_.clientArea, QString(), text, QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

void ParamsWindow::setWritingNoticeVisible(bool visible)
{
    if (w_.parameterWriting)
        w_.parameterWriting->setVisible(visible);
}

void ParamsWindow::hideProgramWritingNotice()
{
    if (w_.programWriting)
        w_.programWriting->hide();
}

void ParamsWindow::hideTraceControls()
{
    if (hideTrace)
        hideTrace();
}

bool ParamsWindow::driveNoticeOpen() const
{
    return noticeOpen && noticeOpen();
}

WriteReportDialog* ParamsWindow::reportDialog()
{
    // The QPointer turns null when the dialog is destroyed, so a later call makes a new one
    // instead of returning a dangling pointer.
    if (!report_)
        report_ = new WriteReportDialog(w_.clientArea ? w_.clientArea->window() : nullptr);
    return report_;
}

CompareDialog* ParamsWindow::compareDialog()
{
    if (!compare_)
        compare_ = new CompareDialog(w_.clientArea ? w_.clientArea->window() : nullptr);
    return compare_;
}

void ParamsWindow::showWriteReport(const WriteReport& report)
{
    reportDialog()->present(report, english && english());
}

void ParamsWindow::showStoreResult(const QString& text, bool ok)
{
    // Opened, not executed: the answer that triggers it arrives inside the receive handler.
    auto* box = new QMessageBox(ok ? QMessageBox::Information : QMessageBox::Warning, QString(), text,
                                QMessageBox::Ok, w_.clientArea ? w_.clientArea->window() : nullptr);
    box->setObjectName(QStringLiteral("StoreResult"));
    // No pointer to the box is kept, so closing it must also delete it; otherwise each result
    // would leave a box behind for as long as its parent lives.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

} // namespace quex
