#pragma once
// Whether the tests run in the AddressSanitizer build (gcc names it one way,
// clang another): there freed memory stays quarantined, every allocation
// carries red zones and the program runs several times slower, so a test
// that measures memory, or sweeps a large matrix, says what it does there.

namespace vty::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

} // namespace vty::test
