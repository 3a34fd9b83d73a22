#pragma once

namespace quarn {

// Gives back to the system the pages that the memory allocator holds free. A year's run
// frees tens of megabytes of working arrays and step maps in pieces that the C library keeps
// for later allocations rather than returning; the results windows then take as much again
// for the run's records, and the program would hold both. Called once a run and its
// progress window are over, before a results window fills. Does nothing where the C
// library has no such call.
void ReturnFreedMemory();

}  // namespace quarn
