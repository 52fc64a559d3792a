#pragma once
// Several wirings fill the same hook: each adds to what is there instead of replacing it.

#include <functional>

namespace quex {

/// Runs what the hook held first, then more.
inline void chain(std::function<void()>& hook, std::function<void()> more)
{
    hook = [before = std::move(hook), more = std::move(more)] {
        if (before)
            before();
        more();
    };
}

} // namespace quex
