#pragma once
// Everything the program is made of, assembled once in main(). The features connect to it in
// their own wiring function (app/wiring/), so that the main window stays an assembly and no
// feature reaches into another's objects.

#include "manual/LivePlotMaker.h"

#include <memory>
#include <vector>

namespace quex {

class Clock;
class DriveLink;
class LanguageSwitch;
class LinkContext;
class MainWindowLinkView;
class ManualFeature;
class ProgramFeature;
class ParCatalogue;
class ParamsFeature;
class ParamsOperations;
class HistoryDialog;
class ParamsWindow;
class ParameterGridCells;
class Textliste;
class TForm1;
class TForm2;
class TForm4;
class TOKBottomDlg;
class TSerial;

struct AppAssembly
{
    AppAssembly(Clock& clock_, Textliste& texts_, ParCatalogue& catalogue_, TSerial& serial1_,
                DriveLink& link_, LinkContext& ctx_, TForm1& form1_)
        : clock(clock_),
          texts(texts_),
          catalogue(catalogue_),
          Serial1(serial1_),
          link(link_),
          ctx(ctx_),
          form1(form1_)
    {}

    Clock& clock;
    Textliste& texts;
    ParCatalogue& catalogue;
    TSerial& Serial1;
    DriveLink& link;
    LinkContext& ctx;
    TForm1& form1;
    TForm2* form2 = nullptr; // manual-operation window
    TOKBottomDlg* noticeDialog = nullptr; // notice and overwrite-confirmation dialog
    TForm4* encoderWindow = nullptr; // encoder window
    /// Makes the live plot; empty: from its module, loaded when the plot is first opened.
    LivePlotMaker makeLivePlot;
    /// The parameter table's cells: an in-memory grid until the parameter feature puts its
    /// widget grid here (and hands it to language->setGrid()).
    ParameterGridCells* grid = nullptr;
    LanguageSwitch* language = nullptr; // bind() the captions and hints of feature widgets
    MainWindowLinkView* view = nullptr; // featureHooks() for the terminal and manual window
    // The parameter feature and its view, for the features wired after it.
    ParamsFeature* params = nullptr;
    ParamsWindow* paramsWindow = nullptr;
    ParamsOperations* paramsOps = nullptr; // file, write, compare, encoder
    HistoryDialog* historyDialog = nullptr; // the snapshots kept before every change
    // Set by the later wiring functions; an earlier one reaches them through here when it
    // runs, never while wiring.
    ManualFeature* manual = nullptr;
    ProgramFeature* program = nullptr;

    /// Keeps a feature's objects alive as long as the program runs.
    template <class T>
    T& own(std::unique_ptr<T> object)
    {
        T& ref = *object;
        owned_.push_back(std::shared_ptr<T>(std::move(object)));
        return ref;
    }

private:
    std::vector<std::shared_ptr<void>> owned_;
};

// One wiring function per feature, each in its own file under app/wiring/. They run in this
// order after the windows exist and before the main window's creation sequence.
void wireParams(AppAssembly& app);
void wireManual(AppAssembly& app);
void wireProgram(AppAssembly& app);
void wireTerminal(AppAssembly& app);

} // namespace quex
