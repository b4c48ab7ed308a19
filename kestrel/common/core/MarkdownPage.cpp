/*
 * Turns a markdown file into an HTML sibling that a web view can load, fills a templates folder
 * from a seed and works out window sizes. For a view, the sibling's path is derived first, then
 * the markdown is rendered and compared with what the sibling holds, and only a difference is
 * saved. Failed writes are logged, and the caller gets its path either way.
 */
#include "kestrel/common/core/MarkdownPage.h"

#include <filesystem>
#include <system_error>

#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/MarkDown.h"
#include "data/Path.h"

namespace kestrel {

namespace {

constexpr std::uint64_t kMaxMarkdownSize = std::uint64_t{256} << 20;

// Goes through char8_t so that the bytes are taken as UTF-8; a path built from plain chars would
// be read in the platform's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path FsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A folder that is missing or can't be opened gives false, since the error ends the loop before
// its first step.
bool HoldsAFile(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error)) return true;
    }
    return false;
}

}  // namespace

void SeedTemplatesFolder(std::string_view templatesFolder, std::string_view seedFolder) {
    namespace fs = std::filesystem;
    const fs::path target = FsPath(templatesFolder);
    if (HoldsAFile(target)) return;
    const fs::path seed = FsPath(seedFolder);
    std::error_code error;
    fs::create_directories(target, error);
    fs::recursive_directory_iterator entry(seed, error);
    for (const fs::recursive_directory_iterator end; !error && entry != end;
         entry.increment(error)) {
        // The path below the seed is kept: mail/reply.html in the seed becomes mail/reply.html in
        // the target.
        const fs::path copy = target / fs::relative(entry->path(), seed, error);
        if (error) break;
        if (entry->is_directory(error)) {
            // The iterator gives a folder before its contents, so the folder exists by the time
            // its files are saved.
            fs::create_directories(copy, error);
        } else if (entry->is_regular_file(error)) {
            // Read and written whole: the C++ library's copy doesn't overwrite reliably on every
            // platform.
            const std::u8string from = entry->path().u8string(), to = copy.u8string();
            auto content =
                data::ReadWholeFile(std::string(from.begin(), from.end()), kMaxMarkdownSize);
            auto written =
                content ? data::SaveFileAtomically(std::string(to.begin(), to.end()), *content)
                        : data::Status(data::Fail(content.error()));
            if (!written) {
                data::Log("SeedTemplatesFolder", "ERROR", written.error());
                return;
            }
        }
    }
    if (error) data::Log("SeedTemplatesFolder", "ERROR", error.message());
}

std::optional<std::string> MarkdownSiblingPath(std::string_view url, bool textIsMD) {
    const data::PathParts parts = data::SplitPath(url);
    const bool markdown = data::PathEqualID(parts.Extension, "MD") ||
                          (textIsMD && data::PathEqualID(parts.Extension, "TXT") &&
                           !data::PathEqualID(parts.Name, "MIME"));
    if (!markdown) return std::nullopt;
    return parts.Folder + parts.Separator + "." + parts.Name + ".HTML";
}

std::string WebMarkdownURL(std::string_view url, bool textIsMD, std::string_view templatesFolder,
                           const std::function<void(const std::string&)>& setHidden) {
    auto sibling = MarkdownSiblingPath(url, textIsMD);
    if (!sibling) return std::string(url);
    data::MarkDown renderer = data::NewMarkDown(templatesFolder);
    const std::string html = renderer.ToHTML(data::ReadWholeFileOrEmpty(url, kMaxMarkdownSize));
    if (data::ReadWholeFileOrEmpty(*sibling, kMaxMarkdownSize) != html) {
        if (auto written = data::SaveFileAtomically(*sibling, html); !written)
            data::Log("WebMarkdownURL", "ERROR", written.error());
        if (setHidden) setHidden(*sibling);
    }
    return *sibling;
}

ScreenExtent Screensize(int screenWidth, int screenHeight, int border, double width,
                        double height) {
    // With a width of 1920, 0.333 gives 639.36 and so 639, while 0, 1 and -0.5 fail the test and
    // give 1920. The border comes off twice afterwards: 0.5 with a border of 10 is 960 - 20 = 940.
    const auto part = [](int whole, double fraction) {
        return fraction > 0 && fraction < 1 ? static_cast<int>(whole * fraction) : whole;
    };
    return {part(screenWidth, width) - 2 * border, part(screenHeight, height) - 2 * border};
}

}  // namespace kestrel
