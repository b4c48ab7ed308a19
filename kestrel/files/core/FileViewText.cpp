/*
 * Turns raw names and byte counts into the short texts a file list shows. Both functions depend
 * only on their arguments, so they can be called in any order.
 */
#include "kestrel/files/core/FileViewText.h"

namespace kestrel {

std::string PathWithTimeStamp(std::string_view name) {
    // A full stamp takes 19 characters, so past this line every fixed index read below lies inside
    // the name.
    if (name.size() < 19) return std::string(name);
    auto digits = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    if (name[4] != '-' || name[7] != '-' || name[10] != ' ' || name[13] != '.' || name[16] != '.')
        return std::string(name);
    if (!digits(0, 4) || !digits(5, 7) || !digits(8, 10) || !digits(11, 13) || !digits(14, 16) ||
        !digits(17, 19))
        return std::string(name);
    std::string shown(name);
    shown[13] = ':';
    shown[16] = ':';
    return shown;
}

std::string FileSizeText(std::int64_t size, std::int64_t bytesPerKB) {
    static constexpr const char* units[] = {"Kb", "Mb", "Gb", "Tb"};
    // A negative size would also end here and show as it is.
    if (size < 10 * bytesPerKB) return std::to_string(size) + "   ";
    std::int64_t unit = bytesPerKB;
    for (const char* name : units) {
        // Below ten of the next unit; the comparison is written as a division so that it
        // cannot overflow for the largest sizes.
        if (size / unit < 10 * bytesPerKB) return std::to_string(size / unit) + " " + name;
        // After the fourth pass the unit is the fifth power of the kilo, 1024^5 or about 1.1e15,
        // which still fits 64 bits.
        unit *= bytesPerKB;
    }
    return std::to_string(size / unit) + " Pb";
}

}  // namespace kestrel
