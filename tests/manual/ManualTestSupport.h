/*
 * Stands in for the windows around the manual operation, so that tests can read plain members
 * instead of widgets. The view keeps the latest value of what it is told to show, while the host
 * supplies a selection and a parameter grid and notes what is written back. Neither calls back
 * into the code that uses it.
 */
#pragma once
// What the manual-operation tests share: a status view that records what the poll shows, and a
// main window stand-in for the manual window.

#include "manual/ManualHost.h"
#include "manual/StatusView.h"
#include "params/ParameterGrid.h"

#include <QStringList>

#include <array>

namespace manualtest {

class RecordingView final : public quex::StatusView
{
public:
    void showPosition(const QString& t) override
    {
        position = t;
        ++positionUpdates;
    }
    void showAdc(const QString& t) override { adc = t; }
    void showInPosition(const QString& t) override { inPosition = t; }
    void showErrorText(const QString& t) override { error = t; }
    void showWarningText(const QString& t) override { warning = t; }
    // The number is used as the index without an offset; at() throws for one outside 0 to 16.
    void showInput(int n, bool on) override { inputs.at(static_cast<size_t>(n)) = on; }
    void showOutput(int n, bool on) override { outputs.at(static_cast<size_t>(n)) = on ? 1 : 0; }
    void showRegister(int r, const QString& t) override { registers.at(static_cast<size_t>(r)) = t; }
    void setProgramRunningVisible(bool v) override { programRunning = v; }
    void setPictureVisible(quex::StatePicture p, bool v) override { pictures.at(static_cast<size_t>(p)) = v; }

    bool picture(quex::StatePicture p) const { return pictures.at(static_cast<size_t>(p)); }

    QString position, adc, inPosition, error, warning;
    int positionUpdates = 0;
    std::array<bool, 17> inputs{};
    std::array<int, 17> outputs{}; // -1 untouched
    std::array<QString, 2> registers{};
    bool programRunning = false;
    std::array<bool, 5> pictures{};

    // Value-initialised slots would be 0, which means switched off; -1 tells an output never
    // reported from one reported off.
    RecordingView() { outputs.fill(-1); }
};

class FakeHost final : public quex::ManualHost
{
public:
    int selectedAddressIndex() const override { return selected; }
    void setAddressBoxText(const QString& a) override { addressBox = a; }
    void manualAddressChosen(int) override { ++handbetrieb; }
    // Notes the text the box holds at this moment, so the address has to be set before it is
    // confirmed.
    void confirmAddress() override { confirmed << addressBox; }
    quex::ParameterGridCells* parameterTable() override { return &grid; }

    // An index into the main window's address list; -1 stands for no selection.
    int selected = -1;
    QString addressBox;
    int handbetrieb = 0;
    QStringList confirmed;
    quex::ParameterGrid grid;
};

} // namespace manualtest
