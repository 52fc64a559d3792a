#pragma once
// The notices of the top row: the three "please wait" texts, the progress bar with its
// percentage, and the notices "Master running" and "Program Running". All hidden at start.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace quex {

class WaitNotices : public QObject
{
    Q_OBJECT
public:
    /// Places the notices on parent, the main window's client area.
    explicit WaitNotices(QWidget* parent);

    QLabel* parameterLoading = nullptr; // "Bitte warten - Parameter werden geladen"
    QLabel* programWriting = nullptr; // "Bitte warten - Programm wird in QUEX geschrieben"
    QLabel* parameterWriting = nullptr; // "Bitte warten - Parameter werden in QUEX geschrieben"
    QProgressBar* progress = nullptr;
    QLabel* percent = nullptr;
    QLabel* masterRunning = nullptr; // "Master running"
    QLabel* programRunning = nullptr; // "Program Running"

private:
    QLabel* label(QWidget* parent, const QString& text, const char* objectName, QRect where);
};

} // namespace quex
