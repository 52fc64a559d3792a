#pragma once
// The operations on the parameter set as a whole, assembled beside the parameter feature: the
// parameter file, comparing it with the drive, writing the whole table into the drive, storing
// and resetting, and the encoder auto set-up. They share the feature's table, catalogue and views.

#include "params/EncoderSetup.h"
#include "params/ParameterBatch.h"
#include "params/ParameterCompare.h"
#include "params/ParameterFile.h"
#include "params/ParameterHistory.h"
#include "params/ParameterWrite.h"
#include "params/SnapshotBeforeChange.h"

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsFeature;
class ParamsView;
class ReceiveDispatcher;

class ParamsOperations
{
public:
    struct Views
    {
        ParamsView& view;
        ParameterFileDialogs& dialogs;
        ParameterWriteView& writeView;
        EncoderWindow& encoderWindow;
    };

    ParamsOperations(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                     ParameterGridCells& grid, ParamsFeature& feature, Views views);

    ParameterFile& file() { return file_; }
    ParameterCompare& compare() { return compare_; }
    ParameterWrite& write() { return write_; }
    EncoderSetup& encoder() { return encoder_; }
    ParameterHistory& history() { return history_; }
    /// Asked before every change of the drive's parameters.
    SnapshotBeforeChange& snapshots() { return snapshots_; }

private:
    ParameterBatch batch_; // one checked run at a time, shared by write, store and compare
    ParameterCompare compare_;
    ParameterFile file_;
    ParameterWrite write_;
    EncoderSetup encoder_;
    ParameterHistory history_;
    SnapshotBeforeChange snapshots_;
};

} // namespace quex
