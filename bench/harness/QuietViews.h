#pragma once
// Views that show nothing: the benchmarks, fuzz targets and the soak run drive the program's
// logic without its windows. They keep only the state the logic reads back (the window's
// enabled flag, the address choice) and what a harness wants to watch.

#include "link/LinkView.h"
#include "manual/StatusView.h"
#include "params/ParamsView.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace quexharness {

class QuietLinkView final : public quex::LinkView
{
public:
    void setWindowEnabled(bool e) override { windowEnabled = e; }
    void showMessage(const QString&, Icon) override { ++messages; }
    void clearAddressList() override { addresses.clear(); }
    void setAddresses(const QStringList& list) override { addresses = list; }
    void selectAddress(int index) override { selected = index; }
    QString selectedAddress() const override
    {
        return selected >= 0 && selected < addresses.size() ? addresses.at(selected) : QString();
    }

    bool windowEnabled = true;
    int messages = 0;
    int selected = -1;
    QStringList addresses;
};

class QuietParamsView final : public quex::ParamsView
{
public:
    QString title() const override { return title_; }
    void setTitle(const QString& t) override { title_ = t; }
    void setProgress(int p) override
    {
        progress = p;
        if (onProgress)
            onProgress(p);
    }
    void setProgressVisible(bool v) override { progressShown = v; }
    bool progressVisible() const override { return progressShown; }
    void setParameterLoadingNoticeVisible(bool) override {}
    void blinkWaitingLabel() override {}
    void showParameterView() override {}
    bool programEditorVisible() const override { return false; }
    void setProgramLampsVisible(bool) override {}
    void setTransferButtonVisible(bool) override {}
    void setParameterControlsEnabled(bool) override {}
    void setMainHelpContext(int) override {}
    void setTableHelpContext(int) override {}
    bool confirm(const QString&) override { return true; }
    bool warnOkCancel(const QString&) override { return true; }
    void warnNothingChosen(const QString&) override {}

    int progress = -1;
    bool progressShown = false;
    std::function<void(int)> onProgress; // a harness sees the read finish at 100

private:
    QString title_;
};

class QuietStatusView final : public quex::StatusView
{
public:
    void showPosition(const QString&) override { ++updates; }
    void showAdc(const QString&) override {}
    void showInPosition(const QString&) override {}
    void showErrorText(const QString&) override {}
    void showWarningText(const QString&) override {}
    void showInput(int, bool) override {}
    void showOutput(int, bool) override {}
    void showRegister(int, const QString&) override {}
    void setProgramRunningVisible(bool) override {}
    void setPictureVisible(quex::StatePicture, bool) override {}

    long updates = 0; // position updates: one per completed poll batch
};

} // namespace quexharness
