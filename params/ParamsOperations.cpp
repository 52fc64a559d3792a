#include "params/ParamsOperations.h"

#include "link/LinkContext.h"
#include "params/ParamsFeature.h"

namespace quex {

ParamsOperations::ParamsOperations(LinkContext& ctx, ReceiveDispatcher& dispatcher,
                                   ParCatalogue& catalogue, ParameterGridCells& grid,
                                   ParamsFeature& feature, Views views)
    : file_(ctx, catalogue, grid, views.view, feature.views(), views.dialogs),
      write_(ctx, catalogue, grid, views.view, views.writeView),
      encoder_(ctx, grid, views.encoderWindow)
{
    write_.registerKinds(dispatcher);
    write_.setFullRead([&feature] { feature.read().readAll(); });
    encoder_.registerKinds(dispatcher);
}

} // namespace quex
