#include "manual/ManualFeature.h"

#include "manual/ManualHost.h"
#include "manual/TForm2.h"

#include <QVariant>

namespace quex {

namespace {
constexpr char kProperty[] = "quexManualFeature";
}

ManualFeature::ManualFeature(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                             TForm2& form, StatusDisplay::MainWindowParts mainWindow,
                             std::unique_ptr<ManualHost> host)
    : host_(std::move(host)), display_(form, mainWindow), poll_(ctx, dispatcher, catalogue, display_),
      operation_(ctx, catalogue, form, *host_), form_(&form)
{
    form.setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ManualFeature::~ManualFeature()
{
    if (form_)
        form_->setProperty(kProperty, QVariant());
}

ManualFeature* ManualFeature::of(const TForm2& form)
{
    return qobject_cast<ManualFeature*>(form.property(kProperty).value<QObject*>());
}

} // namespace quex
