// HeapReuse: how the agent's memory is kept between requests. Answering a list takes the
// same large buffers again and again (about 8 MB for 10,000 tasks); glibc by default hands
// freed memory at the top of the heap back to the system, and serves large blocks with
// mappings of their own that it unmaps when they are freed, so every list faulted its
// memory in anew. With the thresholds fixed high the memory stays for the next request,
// and is handed back once the agent has been idle for a while.
//
//   HeapReuse::keepFreedMemory();      // once, at start
//   HeapReuse::releaseFreedMemory();   // when idle
#pragma once

namespace quiv::agent::HeapReuse {

void keepFreedMemory();
void releaseFreedMemory();

}  // namespace quiv::agent::HeapReuse
