#include "agent/HeapReuse.hpp"

#include <malloc.h>

namespace quiv::agent::HeapReuse {

// The largest mmap threshold glibc accepts on 64-bit systems; a trim threshold above the
// largest list's needs. Setting either also stops glibc from moving them on its own.
constexpr int mmapThreshold = 32 * 1024 * 1024;
constexpr int trimThreshold = 512 * 1024 * 1024;

void keepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, mmapThreshold);
  mallopt(M_TRIM_THRESHOLD, trimThreshold);
}

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace quiv::agent::HeapReuse
