#include "data/Dir.h"

namespace data {

// One file-system root here: the tree's single top node.
std::vector<std::string> DriveNames() {
    return {"/"};
}

}  // namespace data
