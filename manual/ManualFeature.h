#pragma once
// The manual-operation feature assembled: the status poll, what it shows, and the manual
// window's commands, connected to the drive link and the window. The application creates one
// in its wiring and hands it to the other features' wiring, which fill the poll's hooks (trace
// step release, terminal and encoder flags).

#include "manual/ManualOperation.h"
#include "manual/StatusDisplay.h"
#include "manual/StatusPoll.h"
#include "manual/StatusSamples.h"

#include <QObject>

#include <memory>

namespace quex {

class ManualHost;

class ManualFeature : public QObject
{
    Q_OBJECT
public:
    ManualFeature(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue, TForm2& form,
                  StatusDisplay::MainWindowParts mainWindow, std::unique_ptr<ManualHost> host);
    ~ManualFeature() override;

    StatusPoll& poll() { return poll_; }
    ManualOperation& operation() { return operation_; }
    StatusDisplay& display() { return display_; }
    /// What the poll reported over time, for the live plot.
    StatusSamples& samples() { return samples_; }

private:
    std::unique_ptr<ManualHost> host_;
    StatusDisplay display_;
    StatusSamples samples_;
    SamplingStatusView sampling_;
    StatusPoll poll_;
    ManualOperation operation_;
};

} // namespace quex
