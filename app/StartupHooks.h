#pragma once
// The places where start-up and shutdown hand over to the other subsystems. The main window
// runs the steps in their order and calls each hook at its place; a hook left empty does
// nothing, so the window works before every subsystem is connected.

#include <functional>

namespace quex {

struct StartupHooks
{
    using Step = std::function<void()>;

    // ---- working data (init_daten)
    /// Send queue and Empfangspuffer emptied; Verbindungszustand 0, Verbunden false,
    /// Statusabfrage_aktiv and Terminal_offen cleared; search flags, Versionsliste and
    /// Firmwarenummer cleared; Mastermodus false.
    Step resetLinkData;
    /// Sprachauswahl with the current language, reloading the parameter texts.
    std::function<void(int sprachindex)> applyLanguageReload;
    /// Parameter table hidden (width 505, 200 rows), information memo hidden, and the other
    /// features' own working data reset.
    Step resetFeatureData;

    // ---- INI_Prozedur
    /// Parameter table columns 270, 80, 50, 80 with their headings from the texts.
    Step setupParameterTable;
    /// Connect: search for the drive or address the remembered one.
    Step QUEX_Daten_Initialisieren;

    // ---- end of FormCreate
    /// Program editor emptied and hidden.
    Step clearProgramEditor;

    // ---- splash
    /// Shows the view the picture covered: program editor with its buttons if it was open,
    /// else the parameter table with its buttons if that was open, and the terminal if open.
    Step revealOpenView;

    // ---- shutdown (FormClose), in this order
    Step closeManualWindow;
    Step hideTerminal;
    /// The other subsystems' timers stopped and the status poll switched off.
    Step stopTimers;
    /// Every drive set moving is told to stop, then the queue is dropped (which writes the stops).
    Step dropQueue;
    /// Serial1 and SerPort1 deactivated (once what was written has left the port) and
    /// released, editor and terminal memos released.
    Step releaseComponents;

    // ---- menu "B&eenden"
    /// The drives stopped as in dropQueue, then Serial1 and SerPort1 deactivated.
    Step deactivatePorts;

    /// Asked before what the user has in the program editor is thrown away (closing the
    /// window, a new search); false keeps it and the action is not done. Empty: yes.
    std::function<bool()> mayDiscardProgram;
};

} // namespace quex
