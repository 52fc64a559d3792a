#pragma once
// Everything the drive link shows or changes in the windows. The application's main window
// implements it; the link never touches a widget directly and never reads state back from
// one except the user's address choice.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quex {

class LinkView
{
public:
    enum class Colour { Window, Red };
    enum class Icon { Error, Warning };

    virtual ~LinkView() = default;

    // Top right: baud-rate label, address label, state picture, version label.
    virtual void setBaudrateLabel(const QString& text, Colour colour) = 0;
    virtual void setAddressLabel(const QString& text) = 0; // always in the window colour
    virtual void setLinkPictureVisible(bool visible) = 0;
    virtual void setPositionDisplayVisible(bool visible) = 0;
    virtual void setVersionText(const QString& text) = 0;

    // Search status and its buttons ("cancel", "QUEX suchen").
    virtual void setSearchStatus(bool visible, const QString& text) = 0;
    virtual void setCancelButtonVisible(bool visible) = 0;
    virtual void setSearchAgainButtonVisible(bool visible) = 0;

    // The window as a whole.
    virtual void setBackgroundPictureVisible(bool visible) = 0;
    virtual void setViewButtonsVisible(bool visible) = 0;
    /// The splash end: picture goes, the covered view and the view buttons appear.
    virtual void runSplashSteps() = 0;
    /// "&Programm", "Sprache", "&Parameter", "&Manuell", "&Antriebsadr.", "&Terminal",
    /// "B&eenden", "Info" and the three view buttons.
    virtual void setMainMenusEnabled(bool enabled) = 0;
    virtual void setMasterMenuEnabled(bool enabled) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void resetWindowSize() = 0; // 650 by 480
    virtual void setToolTipDuration(int ms) = 0;

    // Progress of long exchanges.
    /// Hides the three waiting notices and the progress bar.
    virtual void hideWaitNotices() = 0;
    /// Shows the percentage label with "0%" and the progress bar at 0.
    virtual void showProgressStart() = 0;
    virtual void setPercentLabelVisible(bool visible) = 0;
    virtual void setQueueLengthLabel(int waiting) = 0;

    /// Modal message box with one OK button.
    virtual void showMessage(const QString& text, Icon icon) = 0;

    // Address choice: the address list, the address box and the prompt.
    /// Empties the address list and the address box (the list's height goes back to 0).
    virtual void clearAddressList() = 0;
    /// Fills list and box in this order; one address is selected in both and the list keeps
    /// its height, several make the list grow by the usual rule.
    virtual void setAddresses(const QStringList& addresses) = 0;
    virtual void selectAddress(int index) = 0;
    /// The entry selected in the address list; empty when none is selected.
    virtual QString selectedAddress() const = 0;
    virtual void setAddressBoxText(const QString& text) = 0;
    /// Shows or hides the address list, the address box and the prompt together.
    virtual void setAddressChoiceVisible(bool visible) = 0;

    // The manual-operation window's address box.
    virtual int manualWindowAddressIndex() const = 0;
    virtual void setManualWindowAddress(const QString& address) = 0;
    virtual void setManualWindowAddressVisible(bool visible) = 0;

    // Terminal receive memo.
    virtual int terminalMemoLength() const = 0;
    virtual bool terminalMemoVisible() const = 0;
    virtual void clearTerminalMemo() = 0;
    virtual void appendTerminalMemo(const QByteArray& bytes) = 0;
    /// Hides both terminal memos and the buttons "Terminal schließen" and "RS232 Stop".
    virtual void hideTerminal() = 0;

    // Manual interface configuration.
    virtual void endPortList() = 0; // empty and hide the port list and its caption
    virtual void setNotice(bool visible, const QString& text) = 0;
};

} // namespace quex
