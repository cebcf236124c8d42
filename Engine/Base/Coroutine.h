// <coroutine> on current compilers, <experimental/coroutine> on older libc++ (the browser
// toolchain). Engine code names coro::coroutine_handle and friends only through this header.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace KidGameTavlo::Engine::coro
{
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace KidGameTavlo::Engine::coro
#else
#include <experimental/coroutine>
namespace KidGameTavlo::Engine::coro
{
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace KidGameTavlo::Engine::coro
#endif
