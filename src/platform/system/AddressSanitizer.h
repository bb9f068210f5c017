// CORVESSA_ASAN is defined when the unit is compiled with AddressSanitizer, whose interface is then included:
// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define CORVESSA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVESSA_ASAN 1
#endif
#endif

#if defined(CORVESSA_ASAN)
#include <sanitizer/asan_interface.h>
#endif
