#include "app/LivePlotModule.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace quex {

namespace {

using MakeFunction = QDialog* (*)(StatusSamples&, Clock&, const LivePlotHooks&, QWidget*);

MakeFunction loadModule(QString* error)
{
    // Loaded once and kept for the rest of the run: the plot's code must stay while it lives.
    static QLibrary* module = nullptr;
    static MakeFunction make = nullptr;
    if (make)
        return make;
    if (!module) {
        // Beside the program in a build, in the module folder of an installation; never a
        // path from the environment or the working directory.
        const QDir bin(QCoreApplication::applicationDirPath());
        const QString name = QStringLiteral("libquex-liveplot.so");
        QString path = bin.filePath(name);
        if (!QFileInfo::exists(path))
            path = QDir::cleanPath(bin.filePath(QStringLiteral(QUEX_MODULE_FROM_BIN "/") + name));
        module = new QLibrary(path);
    }
    if (module->load())
        make = reinterpret_cast<MakeFunction>(module->resolve("quex_make_live_plot"));
    if (!make && error)
        *error = module->errorString();
    return make;
}

} // namespace

LivePlotMaker livePlotFromModule()
{
    return [](StatusSamples& samples, Clock& clock, const LivePlotHooks& hooks, QWidget* parent,
              QString* error) -> QDialog* {
        const MakeFunction make = loadModule(error);
        return make ? make(samples, clock, hooks, parent) : nullptr;
    };
}

} // namespace quex
