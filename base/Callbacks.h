#pragma once
// Optional callbacks: an empty one does nothing, or reads false.

#include <functional>

namespace quex {

inline void call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}

inline bool ask(const std::function<bool()>& fn)
{
    return fn ? fn() : false;
}

} // namespace quex
