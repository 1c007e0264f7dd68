// emscripten 3.1.6 ships libc++ 13, which lacks std::bit_cast; its clang has
// the builtin the later libc++ implements it with.
#pragma once
#include <bit>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
