#pragma once
// Where the status poll shows what the drive reports: the main window's position label,
// state pictures and "Program Running" notice, and the manual-operation window's status row.
// The poll only talks to these interfaces, so its logic runs in tests without windows.

#include <QString>

namespace quex {

/// The five state pictures of the main window. They lie on top of each other in this order
/// (the last one on top), so at most the topmost visible one is seen.
enum class StatePicture {
    Off,
    On,
    Motion1,
    Motion2,
    Motion3
};

class StatePictureSet
{
public:
    virtual ~StatePictureSet() = default;
    virtual void setPictureVisible(StatePicture picture, bool visible) = 0;
};

class StatusView : public StatePictureSet
{
public:
    /// The position, in the main window and in the manual window.
    virtual void showPosition(const QString& text) = 0;
    virtual void showAdc(const QString& text) = 0;
    /// "In Position", or empty while the drive moves.
    virtual void showInPosition(const QString& text) = 0;
    virtual void showErrorText(const QString& text) = 0;
    virtual void showWarningText(const QString& text) = 0;
    /// Inputs I1..I16: the value label under the input's name.
    virtual void showInput(int n, bool on) = 0;
    /// Outputs O1..O16: the value label ("1"/"0") and the button's caption in bold while on.
    virtual void showOutput(int n, bool on) = 0;
    /// The labels of R0 and R1 (r is 0 or 1); text is the whole caption, "R0: 12".
    virtual void showRegister(int r, const QString& text) = 0;
    virtual void setProgramRunningVisible(bool visible) = 0;
};

} // namespace quex
