#pragma once
// Stepping from the shown file to another file of its folder: the next or previous one, wrapping
// around at the ends, or the first or last one, always of the shown file's own extension (so from
// a.jpg the next of a.jpg, b.png and c.jpg is c.jpg). Only files that exist count. Reads the
// folder mirror's last listing; any thread.

#include "data/File.h"

namespace kestrel {

enum class FileStep { Next, Previous, First, Last };

// The file a step reaches from `shown`, or null when no other file qualifies (a step that wraps
// back to the shown file itself gives null as well: there is nowhere to go).
data::File* StepInFolder(const data::File& shown, FileStep step);

}  // namespace kestrel
