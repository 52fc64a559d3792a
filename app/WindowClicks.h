#pragma once
// The small handlers of the main window: the menu item "&Manuell" that brings up the
// manual-operation window, the desktop's beep for a click on the free area, and the help
// context that a click on the parameter editor's button panel sets.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace quex {

class TForm2;

class WindowClicks : public QObject
{
    Q_OBJECT
public:
    /// freeArea: the window's background; editorPanel: the panel behind the parameter
    /// editor's buttons; setHelpContext: the main window's help context (F1).
    WindowClicks(QWidget* freeArea, QWidget* editorPanel, std::function<void(int)> setHelpContext,
                 TForm2* manualWindow);

    /// "&Manuell": help context 1, the window enabled, hidden if shown and shown again, so
    /// that it is activated and takes its texts and values afresh.
    void showManualWindow();

    int beeps() const { return beeps_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> freeArea_;
    QPointer<QWidget> editorPanel_;
    std::function<void(int)> setHelpContext_;
    QPointer<TForm2> manualWindow_;
    int beeps_ = 0;
};

} // namespace quex
