/*
 * Uncovers the main window's background picture by hiding the controls that lie over it and then
 * starting the splash.
 */
#include "app/AboutSplash.h"

#include "app/RightColumn.h"
#include "app/SplashScreen.h"
#include "app/TForm1.h"
#include "app/Terminal.h"
#include "app/ViewButtons.h"

#include <QToolButton>

namespace quex {

AboutSplash::AboutSplash(TForm1& form, Terminal& terminal, Hooks hooks)
    : QObject(&form), form_(form), terminal_(terminal), hooks_(std::move(hooks))
{}

void AboutSplash::show()
{
    // The hook is optional; calling an empty std::function would throw, so without one the open
    // view is left alone.
    if (hooks_.hideOpenView)
        hooks_.hideOpenView();
    terminal_.hideForPicture();
    form_.viewButtons().programEditor()->hide();
    form_.viewButtons().readAgain()->hide();
    form_.viewButtons().parameterEditor()->hide();
    form_.rightColumn().positionDisplay()->hide();
    form_.splash().show(); // the picture, and the splash timer started again
}

} // namespace quex
