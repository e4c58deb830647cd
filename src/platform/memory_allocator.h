#pragma once

namespace qm {

// Gives every block of a few MiB or more memory of its own from the system
// instead of a place in the shared heap. Such a block then grows where it is
// and goes back to the system when freed; in the heap it grew by a copy into
// fresh memory made while the allocator's lock was held, which stalled the
// window for as long whenever a worker's growing document and the window
// shared that lock, and the heap's own threshold, which moves with every such
// block freed, decided which way a block went. Called once, first thing at start.
void giveLargeBlocksMemoryOfTheirOwn();

}
