// "Display" and "Files".

#include "kestrel/files/SettingsFilesGroups.h"

#include <utility>
#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Builds the rows in the order they are shown: the options of the table first, then the two EXIF
// rows, which need more than the table can say. The binder ties all of them to settings.Visual.
decl::Widget DisplayGroup(KestrelSettings& settings) {
    struct Option {
        const char *label, *field, *tip;
    };
    // `field` is the name of a member of settings.Visual as text, so the compiler does not notice
    // when the member is renamed and this table is not.
    static constexpr Option options[] = {
        {"Keep size and position", "KeepSizeAndPos",
         "remember size and position of all windows and table columns"},
        {"Slender layout", "SlenderLayout",
         "show dir/file/booking above each other or next to one another"},
        {"Center picture", "Center",
         "center image and video output (or put it in the left-top of the output window)"},
        {"Hide booking table", "HideBookingTable",
         "booking table is only shown for directories that contain account documents"},
        {"Manage external viewers", "ManageExternalViews",
         "windows of external viewers are resized to fit program layout"},
        {"Highlight external viewers", "ColorExternalViews",
         "fill background of external viewers with color gradient"},
        {"Edit URL internal viewer", "EditURL", "user may edit the URL of the internal viewer"},
        {"Show hidden files", "ShowHiddenFiles",
         "when system files and directories are also to be shown (for expert users)"},
    };
    std::vector<decl::Widget> rows;
    for (const Option& option : options)
        AddCheckRow(rows, option.label, option.field, option.tip);
    rows.push_back(decl::Label{.Text = "Enable picture file EXIF"});
    // Written out instead of going through AddCheckRow because the box needs a name: the GeoTag
    // box below refers to it.
    rows.push_back(decl::CheckBox{
        .Window = {.Name = "settingsVisualEXIF",
                   .ToolTipText = "EXIF may be retrieved and used from picture files"},
        .Checked = decl::Bind("EXIF")});
    rows.push_back(decl::Label{.Text = "Highlight GeoTag files"});
    // Enabled follows the EXIF box through its name, so "settingsVisualEXIF" must be spelled the
    // same in both places. Only the enabling is tied: the binding of MarkGeoTag itself does not
    // depend on EXIF.
    rows.push_back(decl::CheckBox{
        .Window = {.Enabled = decl::Bind("settingsVisualEXIF.Checked"),
                   .ToolTipText =
                       "files with geographic EXIF location should be highlighted in the file "
                       "table"},
        .Checked = decl::Bind("MarkGeoTag")});
    // A change: the file mirror follows ShowHiddenFiles.
    auto changed = [&settings] { FileRules().showHidden = settings.Visual.ShowHiddenFiles; };
    // The binder keeps the callback, which holds a reference to `settings`; the settings must
    // therefore outlive the group.
    return SettingsGroup({.title = "Display",
                          .maxSize = {400, 0},
                          .minSize = {200, 0},
                          .binder = SectionBinder(&settings.Visual, std::move(changed)),
                          .rows = std::move(rows)});
}

// One check box bound to settings.Files. Its callback copies the value into FileRules(), so the
// file operations need not know the settings.
decl::Widget FilesGroup(KestrelSettings& settings) {
    std::vector<decl::Widget> rows;
    AddCheckRow(rows, "Permanent delete", "PermanentDelete", "do not use the Windows trash bin");
    // A change: deletes follow PermanentDelete.
    auto changed = [&settings] { FileRules().permanentDelete = settings.Files.PermanentDelete; };
    return SettingsGroup({.title = "Files",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&settings.Files, std::move(changed)),
                          .rows = std::move(rows)});
}

}  // namespace

// Returns a builder, not finished widgets: the lambda makes both groups anew each time it is
// called, "Display" before "Files". It captures a reference to the settings and no copy, so edits
// reach the program's own settings.
std::shared_ptr<SettingsGroups> FilesSettingsGroups(const AreaContext& area) {
    return std::make_shared<PlainSettingsGroups>([&settings = area.settings] {
        return std::vector<decl::Widget>{DisplayGroup(settings), FilesGroup(settings)};
    });
}

}  // namespace kestrel
