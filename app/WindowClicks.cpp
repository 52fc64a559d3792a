#include "app/WindowClicks.h"

#include "app/HelpViewer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quex {

WindowClicks::WindowClicks(QWidget* freeArea, QWidget* editorPanel, HelpViewer& help,
                           QWidget* manualWindow)
    : QObject(freeArea), freeArea_(freeArea), editorPanel_(editorPanel), help_(help),
      manualWindow_(manualWindow)
{
    if (freeArea)
        freeArea->installEventFilter(this);
    if (editorPanel)
        editorPanel->installEventFilter(this);
}

void WindowClicks::showManualWindow()
{
    help_.setHelpContext(1);
    if (!manualWindow_)
        return;
    manualWindow_->setEnabled(true);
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
            help_.setHelpContext(1);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quex
