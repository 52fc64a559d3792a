#include "app/AppAssembly.h"

namespace quex {

void wireTerminal(AppAssembly& /*app*/)
{
}

} // namespace quex
