#pragma once
// What "Manage Photographs" decides before its run starts: the defaults written into the settings
// each time the dialog opens, the checks of " OK", and the camera folders offered as the import
// folder. Portable; the folder test is a seam so that the scan can be tried on any tree.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Settings.h"

namespace kestrel {

// Blank folders and zero times take their defaults.
void ApplyPhotographDefaults(PhotographSettings& settings);

// Why " OK" does not start the run: a note to show, or none for a silent refusal (a zero time
// was just set to its default).
struct PhotoFormRefusal {
    std::optional<std::string> note;
};
// Checks the submitted form in order and sets a zero window time to its default; none when the
// run may start.
std::optional<PhotoFormRefusal> CheckPhotographForm(
    PhotographSettings& settings, const std::function<bool(std::string_view)>& dirExists);

// The drives' "DCIM" folders that exist and differ from the import folder (exact text), in the
// drives' order.
std::vector<std::string> CameraFolders(const std::vector<std::string>& drives,
                                       std::string_view importDir,
                                       const std::function<bool(std::string_view)>& dirExists);
// "Use digital camera images from" and the folder, on two lines.
std::string CameraQuestion(std::string_view folder);

}  // namespace kestrel
