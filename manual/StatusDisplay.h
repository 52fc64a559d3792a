#pragma once
// The status poll's view on real widgets: the manual window's status row and, in the main
// window, the position label, the state pictures and the "Program Running" notice. Any of the
// main-window parts may be missing (null); the manual window is always there.

#include "manual/StatusView.h"

class QLabel;

namespace quex {

class StatePictures;
class TForm2;

class StatusDisplay final : public StatusView
{
public:
    struct MainWindowParts
    {
        QLabel* position = nullptr;
        StatePictures* pictures = nullptr;
        QLabel* programRunning = nullptr;
    };

    StatusDisplay(TForm2& form, MainWindowParts main);

    void showPosition(const QString& text) override;
    void showAdc(const QString& text) override;
    void showInPosition(const QString& text) override;
    void showErrorText(const QString& text) override;
    void showWarningText(const QString& text) override;
    void showInput(int n, bool on) override;
    void showOutput(int n, bool on) override;
    void showRegister(int r, const QString& text) override;
    void setProgramRunningVisible(bool visible) override;
    void setPictureVisible(StatePicture picture, bool visible) override;

private:
    TForm2& form_;
    MainWindowParts main_;
};

} // namespace quex
