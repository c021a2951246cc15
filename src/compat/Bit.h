#pragma once

// std::bit_cast where the standard library has it, the compiler's own where it does not.

#include <bit>
#include <type_traits>
#include <version>

namespace orbwander::compat {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace orbwander::compat
