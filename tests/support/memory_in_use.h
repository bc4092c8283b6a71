// How much heap memory the test process holds right now, and its resident size.
#pragma once
#include <cstddef>
#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PIXELWREN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXELWREN_TEST_ASAN 1
#endif
#endif

#ifdef PIXELWREN_TEST_ASAN
// From the sanitizer runtime (g++ ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace pw::test {

// Bytes handed out by malloc and new and not yet freed (AddressSanitizer keeps its own count).
inline std::size_t HeapInUse() {
#ifdef PIXELWREN_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 mi = ::mallinfo2();
  return mi.uordblks + mi.hblkhd;
#endif
}

// The resident set size, from /proc/self/statm (0 where there is none).
inline std::size_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  const int got = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return got == 2 ? std::size_t(resident) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace pw::test
