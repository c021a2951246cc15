#pragma once

// The coroutine types from <coroutine>, or from <experimental/coroutine> where the standard
// library predates it (libc++ 13): the compiler's support is the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace orbwander::compat {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace orbwander::compat
#else
#include <experimental/coroutine>
namespace orbwander::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace orbwander::compat
#endif
