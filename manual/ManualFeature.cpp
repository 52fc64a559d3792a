/*
 * Builds the manual window's parts in dependency order: the poll reports through sampling_, which
 * is built on the display and the samples.
 */
#include "manual/ManualFeature.h"

#include "link/LinkContext.h"
#include "manual/ManualHost.h"
#include "manual/TForm2.h"

namespace quex {

ManualFeature::ManualFeature(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                             TForm2& form, StatusDisplay::MainWindowParts mainWindow,
                             std::unique_ptr<ManualHost> host)
    : host_(std::move(host)),
      display_(form, mainWindow),
      sampling_(display_, samples_, ctx.clock),
      poll_(ctx, dispatcher, catalogue, sampling_),
      operation_(ctx, catalogue, form, *host_)
{}

// Defined here, where ManualHost is complete, as the unique_ptr needs to delete it.
ManualFeature::~ManualFeature() = default;

} // namespace quex
