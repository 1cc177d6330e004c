#pragma once
// The one place that knows where the coroutine support library lives, so the same code builds
// where only <experimental/coroutine> exists (older Clang and libc++).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#error "no coroutine support library"
#endif
