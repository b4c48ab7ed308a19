/*
 * Fills in missing photograph settings, checks them before a run and looks for camera folders on
 * the drives. ApplyPhotographDefaults repairs all gaps at once, while CheckPhotographForm stops at
 * the first problem and may change the settings as it refuses.
 */
#include "kestrel/tools/core/PhotographsForm.h"

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/tools/core/PhotoImport.h"

namespace kestrel {

namespace {

constexpr const char* kPhotoDefaultImportDir = "C:\\Photo\\unsorted";
constexpr const char* kPhotoDefaultStorageDir = "C:\\Photo";

}  // namespace

void ApplyPhotographDefaults(PhotographSettings& settings) {
    if (data::IsBlank(settings.ImportDir)) settings.ImportDir = kPhotoDefaultImportDir;
    if (data::IsBlank(settings.StorageDir)) settings.StorageDir = kPhotoDefaultStorageDir;
    if (settings.Since.IsZero()) settings.Since = DefaultSince();
    if (settings.Until.IsZero()) settings.Until = DefaultUntil();
}

std::optional<PhotoFormRefusal> CheckPhotographForm(
    PhotographSettings& settings, const std::function<bool(std::string_view)>& dirExists) {
    if (!dirExists(settings.ImportDir)) return PhotoFormRefusal{"Invalid import directory"};
    if (!dirExists(settings.StorageDir)) return PhotoFormRefusal{"Invalid storage directory"};
    // A zero time is replaced and refused without a note, so the next check gets past it. With
    // both times zero it takes two refusals before the third check can succeed.
    if (settings.Since.IsZero()) {
        settings.Since = DefaultSince();
        return PhotoFormRefusal{};
    }
    if (settings.Until.IsZero()) {
        settings.Until = DefaultUntil();
        return PhotoFormRefusal{};
    }
    // Comes after the zero tests, so both times are real here. Equal times pass.
    if (settings.Until < settings.Since)
        return PhotoFormRefusal{
            "period is not valid (\"Since\" date should be BEFORE \"Until\" date)"};
    return std::nullopt;
}

std::vector<std::string> CameraFolders(const std::vector<std::string>& drives,
                                       std::string_view importDir,
                                       const std::function<bool(std::string_view)>& dirExists) {
    std::vector<std::string> folders;
    for (const std::string& drive : drives) {
        std::string folder = data::JoinPath(drive, "DCIM");
        // Only the exact spelling of the import folder is left out; the text is compared first,
        // which spares a disk test.
        if (folder != importDir && dirExists(folder)) folders.push_back(std::move(folder));
    }
    return folders;
}

std::string CameraQuestion(std::string_view folder) {
    return "Use digital camera images from\r\n" + std::string(folder);
}

}  // namespace kestrel
