/*
 * Finds the file of a folder list that another program has open, giving its index in the list or
 * nothing. One search wants an argument that equals a full path, the other looks for file names
 * inside a window title or command line. Neither calls the other nor keeps state, so the caller
 * picks their order.
 */
#include "kestrel/files/core/ChildProgramFile.h"

#include "data/Log.h"
#include "data/Strings.h"

namespace kestrel {

std::optional<std::size_t> FileNamedByArgument(const std::vector<std::string>& args,
                                               std::string_view folder,
                                               const std::vector<FolderFile>& files) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        data::Log("attribute", i, "length", arg.size());
        if (i == 0 || arg.size() <= folder.size() || arg.compare(0, folder.size(), folder) != 0)
            continue;
        for (std::size_t f = 0; f < files.size(); ++f)
            if (files[f].Title == arg) return f;
    }
    return std::nullopt;
}

std::optional<std::size_t> FileNamedByWindow(std::string_view lowerTitle,
                                             std::string_view lowerCommandLine,
                                             const std::vector<FolderFile>& files) {
    if (data::StringIsEmpty(lowerTitle)) return std::nullopt;
    std::optional<std::size_t> best;
    std::size_t bestLength = 0;
    const auto candidates = [](const FolderFile& file, int pass) {
        switch (pass) {
            case 0:
                return file.Title;
            case 1:
                return file.ID + "." + file.Ext;
            default:
                return file.ID;
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            const std::string name = data::AsciiLower(candidates(files[f], pass));
            // The best length carries over between the passes, so a later pass wins just with a
            // longer name. With "invoice 2.pdf - reader", pass 1 finds "invoice 2.pdf" (13
            // characters), and pass 2 then skips "invoice" (7).
            if (name.empty() || name.size() <= bestLength) continue;
            if (lowerTitle.find(name) != std::string_view::npos ||
                lowerCommandLine.find(name) != std::string_view::npos) {
                best = f;
                bestLength = name.size();
            }
        }
    }
    return best;
}

}  // namespace kestrel
