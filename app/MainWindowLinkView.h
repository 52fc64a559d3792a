#pragma once
// What the drive link shows, drawn on the main window's regions. The parts of the view that
// other windows or features own (the version text, the port list of the manual configuration,
// the terminal hidden at start-up) are reached through FeatureHooks, which those features
// fill in their wiring; left empty they do nothing.

#include "link/LinkView.h"

#include <functional>

namespace quex {

class TForm1;

class MainWindowLinkView final : public LinkView
{
public:
    struct FeatureHooks
    {
        std::function<void(const QString&)> setVersionText;
        /// A click in the main address list selects the same entry in the manual window first.
        std::function<void(int index)> selectManualWindowAddress;
        std::function<void()> hideTerminal;
        std::function<void()> endPortList;
    };
    /// Shows a modal message; the program uses a message box, tests record the text.
    using MessagePresenter = std::function<void(const QString& text, Icon icon)>;

    explicit MainWindowLinkView(TForm1& form);

    FeatureHooks& featureHooks() { return hooks_; }
    void setMessagePresenter(MessagePresenter presenter) { present_ = std::move(presenter); }

    void setBaudrateLabel(const QString& text, Colour colour) override;
    void setAddressLabel(const QString& text) override;
    void setLinkPictureVisible(bool visible) override;
    void setPositionDisplayVisible(bool visible) override;
    void setVersionText(const QString& text) override;

    void setSearchStatus(bool visible, const QString& text) override;
    void setCancelButtonVisible(bool visible) override;
    void setSearchAgainButtonVisible(bool visible) override;

    void setBackgroundPictureVisible(bool visible) override;
    void setViewButtonsVisible(bool visible) override;
    void runSplashSteps() override;
    void setMainMenusEnabled(bool enabled) override;
    void setMasterMenuEnabled(bool enabled) override;
    void setWindowEnabled(bool enabled) override;
    void resetWindowSize() override;
    void setToolTipDuration(int ms) override;

    void hideWaitNotices() override;
    void showProgressStart() override;
    void setPercentLabelVisible(bool visible) override;
    void setQueueLengthLabel(int waiting) override;

    void showMessage(const QString& text, Icon icon) override;

    void clearAddressList() override;
    void setAddresses(const QStringList& addresses) override;
    void selectAddress(int index) override;
    QString selectedAddress() const override;
    void setAddressBoxText(const QString& text) override;
    void setAddressChoiceVisible(bool visible) override;

    /// Start-up: the terminal is hidden.
    void hideTerminal();

    void endPortList() override;
    void setNotice(bool visible, const QString& text) override;

private:
    /// Buttons, boxes and the link labels stay above the background picture, as windowed
    /// controls do: the user can still cancel a search or pick an address while it shows.
    void raiseControlsAbovePicture();
    void showModalMessage(const QString& text, Icon icon);

    TForm1& form_;
    FeatureHooks hooks_;
    MessagePresenter present_;
    QString lastLinkFault_; // the last fault said on the terminal
};

} // namespace quex
