#include "app/AppAssembly.h"

namespace quex {

void wireManual(AppAssembly& /*app*/)
{
}

} // namespace quex
