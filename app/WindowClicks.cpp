/*
 * Brings up the manual-operation window and reacts to mouse presses on two widgets of the main
 * window through an event filter. The widgets and the window are held in QPointers, which turn
 * null when their object is destroyed.
 */
#include "app/WindowClicks.h"

#include "manual/TForm2.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quex {

WindowClicks::WindowClicks(QWidget* freeArea, QWidget* editorPanel, std::function<void(int)> setHelpContext,
                           TForm2* manualWindow)
    : QObject(freeArea),
      freeArea_(freeArea),
      editorPanel_(editorPanel),
      setHelpContext_(std::move(setHelpContext)),
      manualWindow_(manualWindow)
{
    if (freeArea)
        freeArea->installEventFilter(this);
    if (editorPanel)
        editorPanel->installEventFilter(this);
}

void WindowClicks::showManualWindow()
{
    // Set before the window is checked, so the help context changes even when there is no manual
    // window.
    if (setHelpContext_)
        setHelpContext_(1);
    if (!manualWindow_)
        return;
    manualWindow_->setControlsEnabled(true);
    if (manualWindow_->isVisible())
        manualWindow_->hide();
    manualWindow_->show();
    manualWindow_->raise();
    manualWindow_->activateWindow();
}

bool WindowClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == freeArea_) {
            ++beeps_;
            QApplication::beep(); // the desktop's message sound
        } else if (watched == editorPanel_) {
            if (setHelpContext_)
                setHelpContext_(1);
        }
    }
    // The base class returns false, so the press still reaches the widget after the beep or the
    // context change.
    return QObject::eventFilter(watched, event);
}

} // namespace quex
