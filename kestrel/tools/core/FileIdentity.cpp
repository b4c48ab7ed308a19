#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

namespace {

constexpr int kRounds = 3;

}  // namespace

data::Result<bool> IsOneFile(std::string_view a, std::string_view b, const ReadFileId& read) {
    for (int round = 0; round < kRounds; ++round) {
        const auto firstA = read(a);
        if (!firstA) return data::Fail(firstA.error());
        const auto firstB = read(b);
        if (!firstB) return data::Fail(firstB.error());
        // A file's number never changes, only its volume's can: two numbers are two files, and
        // one number on one volume is one file. One number on two volumes is read again.
        if (firstA->index != firstB->index) return false;
        if (firstA->volume == firstB->volume) return true;
        const auto againA = read(a);
        if (!againA) return data::Fail(againA.error());
        const auto againB = read(b);
        if (!againB) return data::Fail(againB.error());
        // a held from its first read to its second, which lie around b's first: both first reads
        // stand for one moment, and so they are two files on two volumes.
        if (*firstA == *againA && *firstB == *againB) return false;
    }
    return data::Fail("identity of ", a, " and ", b, ": it changed at every read");
}

}  // namespace kestrel
