#include "kestrel/shell/core/Countries.h"

#include <algorithm>

namespace kestrel {

std::vector<std::string> CountryListAsText() {
    std::vector<std::string> texts;
    texts.reserve(CountryTable().size());
    for (const Country& country : CountryTable()) {
        texts.push_back(std::string(country.Code) + ": " + std::string(country.Name));
    }
    // By what follows the code: the blank and the name.
    std::ranges::stable_sort(texts, [](const std::string& a, const std::string& b) {
        return std::string_view(a).substr(3) < std::string_view(b).substr(3);
    });
    return texts;
}

}  // namespace kestrel
