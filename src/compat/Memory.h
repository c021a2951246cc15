#pragma once

// Shared arrays in one allocation where the standard library makes them, and in two where it
// cannot (libc++ 13 has shared_ptr<T[]> but neither make_shared<T[]> nor the _for_overwrite form).

#include <cstddef>
#include <memory>
#include <version>

namespace orbwander::compat {

// Every element value-initialised, as make_shared<T[]>(count).
template <typename T>
std::shared_ptr<T[]> make_shared_array(std::size_t count) {
#if defined(__cpp_lib_shared_ptr_arrays) && __cpp_lib_shared_ptr_arrays >= 201707L
  return std::make_shared<T[]>(count);
#else
  return std::shared_ptr<T[]>(new T[count]());
#endif
}

// Every element default-initialised, as make_shared_for_overwrite<T[]>(count).
template <typename T>
std::shared_ptr<T[]> make_shared_array_for_overwrite(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_shared_for_overwrite<T[]>(count);
#else
  return std::shared_ptr<T[]>(new T[count]);
#endif
}

}  // namespace orbwander::compat
