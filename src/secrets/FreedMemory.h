#pragma once

// Has the C library overwrite heap memory when it is freed (and fill it when
// it is handed out again), so that passwords in buffers the program cannot
// reach to wipe itself, the toolkit's own (a text document's piece table, its
// text layouts, a field's replaced text), do not stay readable in the
// process's memory after their use. The small blocks that the allocator keeps
// at hand for reuse (a few of each size) are taken again before long. True
// when the C library took the setting.
bool wipeFreedMemory();
