#pragma once

#include <utility>

// Lazily built process-wide values. Every call site passes its own lambda, so each call site owns
// one object, made on first use by exactly one thread (the others wait for it), destroyed at exit.
// If the making function throws, the object counts as not made and the next call tries again.
namespace Static {

template <typename F>
auto const& constant(F&& make)
{
    static auto const value = std::forward<F>(make)();
    return value;
}

template <typename F>
auto& variable(F&& make)
{
    static auto value = std::forward<F>(make)();
    return value;
}

} // namespace Static
