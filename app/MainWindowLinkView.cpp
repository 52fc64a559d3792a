/*
 * Turns the drive link's display requests into changes of the main window's widgets, which it
 * reaches through form_ and does not own. Requests that belong to other features go through
 * hooks_, and messages go through present_; a function that is not set is skipped. The background
 * picture can cover its neighbours, so showing it raises the controls again, and several methods
 * raise their own widget when they show it. Between calls the view remembers the last link fault,
 * so that a repeated one is not printed again.
 */
#include "app/MainWindowLinkView.h"

#include "app/AddressSelector.h"
#include "app/LinkControls.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/SplashScreen.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace quex {

// The default presenter captures this object, so a copy of the view would still show its messages
// through the original.
MainWindowLinkView::MainWindowLinkView(TForm1& form)
    : form_(form), present_([this](const QString& text, Icon icon) { showModalMessage(text, icon); })
{}

// ------------------------------------------------------------------ link state

void MainWindowLinkView::setBaudrateLabel(const QString& text, Colour colour)
{
    // A colour other than red is passed on as an invalid QColor, which setLabel replaces with the
    // parent's window colour.
    LinkStatusPanel::setLabel(form_.linkStatus().baudLabel(), text,
                              colour == Colour::Red ? QColor(Qt::red) : QColor());
    // What went wrong on the link is also said on the terminal the program was started from,
    // once per change, for a technician working over a remote shell or reading a log.
    if (colour == Colour::Red && text != lastLinkFault_)
        qInfo("%s", qUtf8Printable(text));
    // A label that is not red clears the memory. The same fault reported twice in a row is printed
    // once, but fault, normal text, fault prints it twice.
    lastLinkFault_ = colour == Colour::Red ? text : QString();
}

void MainWindowLinkView::setAddressLabel(const QString& text)
{
    LinkStatusPanel::setLabel(form_.linkStatus().addressLabel(), text, QColor());
}

void MainWindowLinkView::setLinkPictureVisible(bool visible)
{
    form_.linkStatus().statePicture()->setVisible(visible);
}

void MainWindowLinkView::setPositionDisplayVisible(bool visible)
{
    form_.rightColumn().positionDisplay()->setVisible(visible);
}

void MainWindowLinkView::setVersionText(const QString& text)
{
    if (hooks_.setVersionText)
        hooks_.setVersionText(text);
}

// ------------------------------------------------------------------ search controls

void MainWindowLinkView::setSearchStatus(bool visible, const QString& text)
{
    // When hiding, the text argument is ignored and the label keeps its old text.
    QLabel* status = form_.linkControls().searchStatus();
    if (visible) {
        status->setText(text);
        status->setAccessibleName(text);
        status->raise();
    }
    status->setVisible(visible);
}

void MainWindowLinkView::setCancelButtonVisible(bool visible)
{
    form_.linkControls().cancel()->setVisible(visible);
}

void MainWindowLinkView::setSearchAgainButtonVisible(bool visible)
{
    QPushButton* button = form_.linkControls().searchAgain();
    button->setVisible(visible);
    if (visible)
        button->raise();
}

// ------------------------------------------------------------------ the window

void MainWindowLinkView::setBackgroundPictureVisible(bool visible)
{
    // The picture comes first and the controls are raised afterwards, so that they end up on top
    // whatever the first call does to the stacking order.
    form_.splash().setPictureVisible(visible);
    if (visible)
        raiseControlsAbovePicture();
}

// Each raise() puts its widget above its siblings, so the later ones win where they overlap: the
// prompt ends above the list, and the list above the box. Hidden widgets stay hidden. A new
// control that must remain usable over the picture has to be added here.
void MainWindowLinkView::raiseControlsAbovePicture()
{
    LinkControls& c = form_.linkControls();
    c.searchStatus()->raise();
    c.cancel()->raise();
    c.searchAgain()->raise();
    c.configNotice()->raise();
    form_.linkStatus().baudLabel()->raise();
    form_.linkStatus().addressLabel()->raise();
    form_.linkStatus().statePicture()->raise();
    form_.addresses().box()->raise();
    form_.addresses().list()->raise();
    form_.addresses().prompt()->raise();
}

void MainWindowLinkView::setViewButtonsVisible(bool visible)
{
    const ViewButtons& v = form_.viewButtons();
    for (QToolButton* b : {v.programEditor(), v.readAgain(), v.parameterEditor()})
        b->setVisible(visible);
}

void MainWindowLinkView::runSplashSteps()
{
    form_.splash().finish();
}

void MainWindowLinkView::setMainMenusEnabled(bool enabled)
{
    // A menu is greyed through its menuAction(), the entry on the bar; the actions inside keep
    // their own enabled state. Master is left out because setMasterMenuEnabled controls it
    // separately.
    const MainMenu& m = form_.menu();
    for (QMenu* menu : {m.Programm, m.Sprache, m.Parameter, m.Info})
        menu->menuAction()->setEnabled(enabled);
    for (QAction* item : {m.Manuell, m.Achse1, m.Terminal, m.Beenden2})
        item->setEnabled(enabled);
    // The view buttons are locked and released together with the menus.
    const ViewButtons& v = form_.viewButtons();
    for (QToolButton* b : {v.programEditor(), v.readAgain(), v.parameterEditor()})
        b->setEnabled(enabled);
}

void MainWindowLinkView::setMasterMenuEnabled(bool enabled)
{
    form_.menu().Master->menuAction()->setEnabled(enabled);
}

void MainWindowLinkView::setWindowEnabled(bool enabled)
{
    form_.setInteractionEnabled(enabled);
}

void MainWindowLinkView::resetWindowSize()
{
    // A fixed size sets minimum and maximum alike, so the user cannot resize the window
    // afterwards.
    form_.setFixedSize(TForm1::kSize);
}

void MainWindowLinkView::setToolTipDuration(int ms)
{
    form_.setToolTipDuration(ms);
    // Child widgets do not inherit the duration, so it is set on every descendant that exists now.
    // Widgets created later keep their default until this is called again.
    for (QWidget* w : form_.findChildren<QWidget*>())
        w->setToolTipDuration(ms);
}

// ------------------------------------------------------------------ progress

void MainWindowLinkView::hideWaitNotices()
{
    // The percent label is not hidden here; setPercentLabelVisible does that.
    WaitNotices& n = form_.notices();
    n.parameterLoading->hide();
    n.programWriting->hide();
    n.parameterWriting->hide();
    n.progress->hide();
}

void MainWindowLinkView::showProgressStart()
{
    // Both values are reset before their widgets are shown, so the end of the previous run does
    // not flash up.
    WaitNotices& n = form_.notices();
    n.percent->setText(QStringLiteral("0%"));
    n.percent->show();
    n.progress->setValue(0);
    n.progress->show();
}

void MainWindowLinkView::setPercentLabelVisible(bool visible)
{
    form_.notices().percent->setVisible(visible);
}

void MainWindowLinkView::setQueueLengthLabel(int waiting)
{
    form_.linkControls().queueLength()->setText(QString::number(waiting));
}

void MainWindowLinkView::showMessage(const QString& text, Icon icon)
{
    if (present_)
        present_(text, icon);
}

// exec() blocks the caller until the box is closed, but timers and other events are still handled
// meanwhile. The link's state can therefore have changed when this returns.
void MainWindowLinkView::showModalMessage(const QString& text, Icon icon)
{
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    QCoreApplication::applicationName(), text, QMessageBox::Ok, &form_);
    box.setTextFormat(Qt::PlainText); // texts may carry what a drive sent
    box.exec();
}

// ------------------------------------------------------------------ address choice

void MainWindowLinkView::clearAddressList()
{
    form_.addresses().clear();
    form_.addresses().collapse();
}

// The addresses are added to what is already there, so call clearAddressList first to replace
// them. An empty list adds nothing.
void MainWindowLinkView::setAddresses(const QStringList& addresses)
{
    AddressSelector& a = form_.addresses();
    if (addresses.size() == 1) {
        // One drive: chosen already in both; the list keeps its height.
        a.list()->addItem(addresses.first());
        a.box()->addItem(addresses.first());
        // The new entry is the last one: row 0 after clearing, row 2 if two entries were there
        // before.
        a.list()->setCurrentRow(a.list()->count() - 1);
        a.box()->setCurrentIndex(a.box()->count() - 1);
        return;
    }
    for (const QString& address : addresses)
        a.appendAddress(address);
}

void MainWindowLinkView::selectAddress(int index)
{
    form_.addresses().list()->setCurrentRow(index);
}

QString MainWindowLinkView::selectedAddress() const
{
    const QListWidgetItem* item = form_.addresses().list()->currentItem();
    // An item can be current, holding the keyboard position, without being selected. Only a
    // selected one counts as chosen; otherwise the result is a null string.
    return item && item->isSelected() ? item->text() : QString();
}

void MainWindowLinkView::setAddressBoxText(const QString& text)
{
    form_.addresses().showAddress(text);
}

void MainWindowLinkView::setAddressChoiceVisible(bool visible)
{
    form_.addresses().setChoiceVisible(visible);
    // The box, list and prompt may lie under the background picture, so they are brought to the
    // front when shown.
    if (visible) {
        form_.addresses().box()->raise();
        form_.addresses().list()->raise();
        form_.addresses().prompt()->raise();
    }
}

// ------------------------------------------------------------------ other windows' parts

void MainWindowLinkView::hideTerminal()
{
    if (hooks_.hideTerminal)
        hooks_.hideTerminal();
}

void MainWindowLinkView::endPortList()
{
    if (hooks_.endPortList)
        hooks_.endPortList();
}

void MainWindowLinkView::setNotice(bool visible, const QString& text)
{
    // Unlike setSearchStatus, this writes the text even when hiding, so an empty text also clears
    // the old notice.
    QLabel* notice = form_.linkControls().configNotice();
    notice->setText(text);
    notice->setVisible(visible);
    if (visible)
        notice->raise();
}

} // namespace quex
