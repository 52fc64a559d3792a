#pragma once
// Everything the drive link shows or changes in the windows. The application's main window
// implements it; the link never touches a widget directly and never reads state back from
// one except the user's address choice. Every method does nothing by default, so a tool
// without windows (the command-line tool, benchmarks, tests) overrides only what it uses.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quex {

class LinkView
{
public:
    enum class Colour {
        Window,
        Red
    };
    enum class Icon {
        Error,
        Warning
    };

    virtual ~LinkView() = default;

    // Top right: baud-rate label, address label, state picture, version label.
    virtual void setBaudrateLabel(const QString& /*text*/, Colour /*colour*/) {}
    virtual void setAddressLabel(const QString& /*text*/) {} // always in the window colour
    virtual void setLinkPictureVisible(bool /*visible*/) {}
    virtual void setPositionDisplayVisible(bool /*visible*/) {}
    virtual void setVersionText(const QString& /*text*/) {}

    // Search status and its buttons ("cancel", "QUEX suchen").
    virtual void setSearchStatus(bool /*visible*/, const QString& /*text*/) {}
    virtual void setCancelButtonVisible(bool /*visible*/) {}
    virtual void setSearchAgainButtonVisible(bool /*visible*/) {}

    // The window as a whole.
    virtual void setBackgroundPictureVisible(bool /*visible*/) {}
    virtual void setViewButtonsVisible(bool /*visible*/) {}
    /// The splash end: picture goes, the covered view and the view buttons appear.
    virtual void runSplashSteps() {}
    /// "&Programm", "Sprache", "&Parameter", "&Manuell", "&Antriebsadr.", "&Terminal",
    /// "B&eenden", "Info" and the three view buttons.
    virtual void setMainMenusEnabled(bool /*enabled*/) {}
    virtual void setMasterMenuEnabled(bool /*enabled*/) {}
    virtual void setWindowEnabled(bool /*enabled*/) {}
    virtual void resetWindowSize() {} // 650 by 480
    virtual void setToolTipDuration(int /*ms*/) {}

    // Progress of long exchanges.
    /// Hides the three waiting notices and the progress bar.
    virtual void hideWaitNotices() {}
    /// Shows the percentage label with "0%" and the progress bar at 0.
    virtual void showProgressStart() {}
    virtual void setPercentLabelVisible(bool /*visible*/) {}
    virtual void setQueueLengthLabel(int /*waiting*/) {}

    /// Modal message box with one OK button.
    virtual void showMessage(const QString& /*text*/, Icon /*icon*/) {}

    // Address choice: the address list, the address box and the prompt.
    /// Empties the address list and the address box (the list's height goes back to 0).
    virtual void clearAddressList() {}
    /// Fills list and box in this order; one address is selected in both and the list keeps
    /// its height, several make the list grow by the usual rule.
    virtual void setAddresses(const QStringList& /*addresses*/) {}
    virtual void selectAddress(int /*index*/) {}
    /// The entry selected in the address list; empty when none is selected.
    virtual QString selectedAddress() const { return {}; }
    virtual void setAddressBoxText(const QString& /*text*/) {}
    /// Shows or hides the address list, the address box and the prompt together.
    virtual void setAddressChoiceVisible(bool /*visible*/) {}

    // Manual interface configuration.
    virtual void endPortList() {} // empty and hide the port list and its caption
    virtual void setNotice(bool /*visible*/, const QString& /*text*/) {}
};

} // namespace quex
