#include "app/AppAssembly.h"

namespace quex {

void wireProgram(AppAssembly& /*app*/)
{
}

} // namespace quex
