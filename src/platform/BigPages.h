#pragma once
// Large blocks on big memory pages. A screen's first frame makes several screen-sized bitmaps
// at once (the studio picture, the output surface, the camera's view), and most of the time
// it takes to make them goes to the kernel handing out and clearing their memory one small
// page at a time: some six thousand page faults for the studio picture on a tall screen.
// Blocks of SDL (whose bitmaps these are) of a megabyte or more are therefore mapped on their
// own, asked for with big pages when they can hold one, and given back whole when freed;
// smaller ones go to malloc.
#include <cstddef>

namespace zv::BigPages {

// Routes SDL's allocations through the functions below. Must come before SDL allocates anything
// (the first thing main does); false, changing nothing, when SDL already holds memory.
bool installForSdl();

// The functions themselves (also for tests): every block carries a small header that says how
// it was made, so free and realloc take any block these gave out.
void* allocate(std::size_t bytes);
void* allocateZeroed(std::size_t count, std::size_t size);
void* reallocate(void* block, std::size_t bytes);
void release(void* block);
// Whether BLOCK (from allocate) lives on a mapping of its own.
bool mappedAlone(const void* block);

}  // namespace zv::BigPages
