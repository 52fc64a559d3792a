// The live plot as a module of its own, for the program to load when the plot is first opened:
// the chart library is loaded with it, not at the start (app/LivePlotModule.h).

#include "manual/LivePlot.h"

extern "C" Q_DECL_EXPORT QDialog* quex_make_live_plot(quex::StatusSamples& samples, quex::Clock& clock,
                                                      const quex::LivePlotHooks& hooks, QWidget* parent)
{
    return new quex::LivePlot(samples, clock, hooks, parent);
}
