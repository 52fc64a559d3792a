#pragma once
// Loads the live plot's module (libquex-liveplot.so, beside the program) on the first call.

#include "manual/LivePlotMaker.h"

namespace quex {

/// A maker that loads the module when it is first used; a module that is missing or broken
/// makes no plot, and the error names the file and the loader's reason.
LivePlotMaker livePlotFromModule();

} // namespace quex
