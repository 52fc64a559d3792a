#include "app/AppAssembly.h"

namespace quex {

void wireParams(AppAssembly& /*app*/)
{
}

} // namespace quex
