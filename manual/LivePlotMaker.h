#pragma once
// What the program needs to make the live plot, without its charts: the plot and the chart
// library it draws with (with the OpenGL libraries that one pulls in, about 2 MB of pages) live
// in a module of their own, loaded when the plot is first opened (app/LivePlotModule.h).

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace quex {

class Clock;
class StatusSamples;

struct LivePlotHooks
{
    std::function<bool()> english;
    std::function<QString(const QString& title, const QString& filter)> chooseFile;
    std::function<void(const QString& text)> showError;
};

/// Makes the plot, a window of its own (a child of parent), not yet shown; open() shows it and
/// its applyLanguage() slot follows the language. Null when it cannot be made; error says why.
using LivePlotMaker = std::function<QDialog*(StatusSamples& samples, Clock& clock, const LivePlotHooks& hooks,
                                             QWidget* parent, QString* error)>;

} // namespace quex
