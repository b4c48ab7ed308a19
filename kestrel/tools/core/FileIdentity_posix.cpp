#include <sys/stat.h>

#include <string>

#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

bool IsOneFile(std::string_view a, std::string_view b) {
    struct stat first {
    }, second{};
    if (::stat(std::string(a).c_str(), &first) != 0) return false;
    if (::stat(std::string(b).c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace kestrel
