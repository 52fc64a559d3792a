#pragma once
// The info menu's "?": the background picture covers the window again for the splash time.
// The open view, the terminal, the view buttons and the position display go behind it and
// come back when the splash timer ends (the main window's splash end shows what was open).

#include <QObject>

#include <functional>

namespace quex {

class SplashScreen;
class Terminal;
class TForm1;

class AboutSplash : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        /// Hides the program editor with its controls if it is shown, else the parameter table
        /// with its caption, close button and EEPROM button; the feature remembers which one.
        std::function<void()> hideOpenView;
    };

    AboutSplash(TForm1& form, Terminal& terminal, Hooks hooks);

    /// The menu item.
    void show();

private:
    TForm1& form_;
    Terminal& terminal_;
    Hooks hooks_;
};

} // namespace quex
