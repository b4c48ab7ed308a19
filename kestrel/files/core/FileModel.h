#pragma once
// The program's one mirror of the disk: the tree of the drives under the program's rules (whose
// fields the settings fill), shared by every feature whose data lives in folders. Made on first
// use; the drive roots are listed by ScanRoots of the tree at start.

#include "data/Dir.h"
#include "kestrel/files/core/MirrorRules.h"

namespace kestrel {

MirrorRules& FileRules();
data::DirTree& FileTree();

}  // namespace kestrel
