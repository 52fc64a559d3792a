/*
 * Builds the whole-set operations around one shared batch and connects them to the dispatcher and
 * the feature's reader. Batch and encoder both ask the write view whether a drive notice is open.
 */
#include "params/ParamsOperations.h"

#include "link/LinkContext.h"
#include "params/ParamsFeature.h"

namespace quex {

ParamsOperations::ParamsOperations(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                                   ParameterGridCells& grid, ParamsFeature& feature, Views views)
    : batch_(ctx),
      compare_(batch_),
      file_(ctx, catalogue, grid, views.view, feature.views(), views.dialogs),
      write_(ctx, catalogue, grid, views.view, views.writeView, batch_),
      encoder_(ctx, batch_, catalogue, grid, views.encoderWindow),
      snapshots_(ctx, feature.read(), history_)
{
    batch_.registerKinds(dispatcher);
    // Binds to the view itself, not to the parameter views, which is gone once the constructor
    // returns.
    batch_.setUserWait([&writeView = views.writeView] { return writeView.driveNoticeOpen(); });
    // The feature is held by reference and must outlive write_.
    write_.setFullRead([&feature] { feature.read().readAll(); });
    encoder_.registerKinds(dispatcher);
    encoder_.setUserWait([&writeView = views.writeView] { return writeView.driveNoticeOpen(); });
}

} // namespace quex
