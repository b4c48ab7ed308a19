/*
 * Turns import options into the downloader's argument list, picks the destination out of one line
 * of its output, and searches for a file name not yet taken. The functions share no state; only
 * the name search touches the disk, and only to look.
 */
#include "kestrel/media/core/WebStreamImportPlan.h"

#include "data/FileSystem.h"
#include "data/Path.h"

namespace kestrel::media {

namespace {

constexpr int kMaxFreeNameTries = 10000;

}  // namespace

std::vector<std::string> WebStreamImportArguments(std::string_view address,
                                                  const WebStreamImportOptions& options) {
    // Each option and each value is an element of its own. Colour codes are turned off because
    // WebStreamDestination expects its prefix at the very start of a line.
    std::vector<std::string> arguments = {"-N",
                                          "2",
                                          "-r",
                                          "10M",
                                          "--no-colors",
                                          "--no-part",
                                          "--no-progress",
                                          "--no-playlist",
                                          "--no-mtime",
                                          "--write-url-link"};
    if (!options.subtitleLanguage.empty()) {
        arguments.insert(arguments.end(),
                         {"--write-auto-subs", "--sub-langs", options.subtitleLanguage});
    }
    if (options.allowCookies)
        arguments.insert(arguments.end(), {"--cookies-from-browser", "chrome"});
    const std::string h = std::to_string(options.height);
    arguments.emplace_back("--format");
    // Alternatives split by "/" are tried from left to right: for 720, exactly 720 first, then the
    // best below it, then whatever there is. "+" joins separate video and audio, which needs the
    // converter; without it only ready-made files are asked for. Height 0 ends up at the plain
    // "best".
    if (options.haveConverter) {
        arguments.push_back("bestvideo[height=" + h + "]+bestaudio/best[height=" + h +
                            "]/bestvideo[height<=" + h + "]+bestaudio/best[height<=" + h +
                            "]/best");
        arguments.insert(arguments.end(), {"--merge-output-format", "mp4"});
    } else {
        arguments.push_back("best[height=" + h + "]/best[height<=" + h + "]/best");
    }
    arguments.emplace_back(address);
    return arguments;
}

std::optional<std::string> WebStreamDestination(std::string_view line) {
    constexpr std::string_view kDestination = "[download] Destination: ";
    if (!line.starts_with(kDestination)) return std::nullopt;
    return std::string(line.substr(kDestination.size()));
}

std::string FirstFreeFileName(std::string_view path) {
    // Only Missing counts as free; a path whose state can't be told is treated as taken.
    if (data::StatPath(path) == data::PathState::Missing) return std::string(path);
    // The name as written, so that the extension keeps its letter case.
    const std::string_view name = data::PathName(path);
    const std::string_view folder = path.substr(0, path.size() - name.size());
    const std::size_t dot = name.rfind('.');
    // Only the last dot splits: "a.b.mp4" becomes "a.b (2).mp4". A leading dot belongs to the
    // stem, so ".clip" becomes ".clip (2)".
    const std::string_view stem =
        dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string_view extension = name.substr(stem.size());
    std::string candidate;
    // A folder that can't be read gives up after many tries; writing there fails anyway.
    for (int n = 2; n < kMaxFreeNameTries; ++n) {
        candidate = std::string(folder) + std::string(stem) + " (" + std::to_string(n) + ")" +
                    std::string(extension);
        if (data::StatPath(candidate) == data::PathState::Missing) break;
    }
    // After the last try, "(9999)", this may be a taken name, and a free one can be taken at any
    // moment, so the caller must still handle a clash.
    return candidate;
}

}  // namespace kestrel::media
