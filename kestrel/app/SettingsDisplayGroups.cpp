// "Display Font", "Display", "Files" and "Editor".

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Fonts.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/DisplayFontEditor.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The display font's binder writes just after the change that caused it, on the GUI thread.
constexpr std::chrono::milliseconds kFontSubmitDelay{1};

// The "Display" binder submitted a change: the file mirror follows ShowHiddenFiles.
void VisualSettingsChanged() {
    // FileRules holds a copy of its own, so the record's new value doesn't reach it until it is
    // copied here. A change of another box in the group runs this too and copies the same value
    // again.
    FileRules().showHidden = kestrelSettings().Visual.ShowHiddenFiles;
}

// The "Files" binder submitted a change: deletes follow PermanentDelete.
void FilesSettingsChanged() {
    // Copied for the same reason as showHidden: FileRules doesn't follow the settings record by
    // itself.
    FileRules().permanentDelete = kestrelSettings().Files.PermanentDelete;
}

}  // namespace

// Goes from the record to the controls, so a caller changes the record first. DisplayFontGroup
// must have run, as displayFont_ is used without a check.
void SettingsProgramGroups::ShowFontAgain() {
    // The editor learns the font before the reset, because the reset can write the controls back
    // into the record and so run the group's change handler. The editor then meets the font it
    // already knows and asks nothing.
    displayFont_->Shown(kestrelSettings().Font);
    // The binder is null until the page is built; before that there are no controls to reset.
    if (displayFontBinder_) (void)displayFontBinder_->Reset();
}

// A change goes from the controls through the binder into the record and then to the editor, whose
// true answer means the controls must show the record again. With the size moved from 10 to 14 and
// the question cancelled, the record is back at 10 and the reset moves the slider there.
decl::Widget SettingsProgramGroups::DisplayFontGroup() {
    const Font& font = kestrelSettings().Font;
    // Made before the handlers, which use it without a check.
    displayFont_ = std::make_unique<DisplayFontEditor>(font, services_.area.asker);
    // Weak, because this object keeps the binder and the binder keeps the handler: a strong
    // reference there would close a circle and none of them would be freed.
    const std::weak_ptr<SettingsProgramGroups> self = weak_from_this();
    auto written = WhileAlive(self, [](SettingsProgramGroups& g) {
        if (g.displayFont_->Written(kestrelSettings().Font)) g.ShowFontAgain();
    });
    // A refusal returns before the record is touched. The defaults go straight into the record,
    // which the controls don't notice until they are shown again.
    auto useDefaults = WhileAlive(self, [](SettingsProgramGroups& g) {
        if (!AskConfirm("Restore default display font settings")) return;
        RestoreDefaultDisplayFont(kestrelSettings().Font);
        g.ShowFontAgain();
    });
    // The family in use is kept among the font names, so one that isn't installed can still be
    // shown and isn't lost when another control of the group is changed.
    return SettingsGroup(
        {.title = "Display Font",
         .maxSize = {400, 0},
         .minSize = {200, 0},
         .binder = SectionBinder(&kestrelSettings().Font, std::move(written), kFontSubmitDelay,
                                 &displayFontBinder_),
         .rows = {decl::PushButton{.OnClicked = TrueTypeFontDemo, .Text = "Font"},
                  decl::ComboBox{.Model = gui::ModelSource(
                                     data::FontNamesKeeping(data::FontNames(), {font.Family})),
                                 .Value = decl::Bind("Family")},
                  decl::Label{.Text = "Style"},
                  decl::Composite{
                      .Layout = decl::HBox{.MarginsZero = true},
                      .Children = {decl::CheckBox{.Checked = decl::Bind("Bold"), .Text = "Bold"},
                                   decl::CheckBox{.Checked = decl::Bind("Italic"),
                                                  .Text = "Italic"},
                                   decl::HSpacer{}}},
                  decl::Label{.Text = "Size"},
                  decl::Slider{.MaxValue = 20, .MinValue = 5, .Value = decl::Bind("PointSize")}},
         .useDefaults = std::move(useDefaults)});
}

decl::Widget DisplayGroup() {
    struct Option {
        const char *label, *field, *tip;
    };
    // Each field is the name the binding looks up in the Visual section, a string the compiler
    // can't check against the member. The order counts too: SettingsProgramGroups_test finds the
    // boxes by position, hidden files at 7, EXIF at 8 and GeoTag at 9.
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
    // The name is what the Enabled binding of the GeoTag box refers to, so the two must change
    // together.
    rows.push_back(decl::CheckBox{
        .Window = {.Name = "settingsVisualEXIF",
                   .ToolTipText = "EXIF may be retrieved and used from picture files"},
        .Checked = decl::Bind("EXIF")});
    rows.push_back(decl::Label{.Text = "Highlight GeoTag files"});
    // Enabled follows the EXIF box itself. Unticking that box disables this one but leaves the
    // value of MarkGeoTag as it is.
    rows.push_back(decl::CheckBox{
        .Window = {.Enabled = decl::Bind("settingsVisualEXIF.Checked"),
                   .ToolTipText =
                       "files with geographic EXIF location should be highlighted in the file "
                       "table"},
        .Checked = decl::Bind("MarkGeoTag")});
    return SettingsGroup({.title = "Display",
                          .maxSize = {400, 0},
                          .minSize = {200, 0},
                          .binder = SectionBinder(&kestrelSettings().Visual, VisualSettingsChanged),
                          .rows = std::move(rows)});
}

decl::Widget FilesGroup() {
    std::vector<decl::Widget> rows;
    AddCheckRow(rows, "Permanent delete", "PermanentDelete", "do not use the Windows trash bin");
    return SettingsGroup({.title = "Files",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Files, FilesSettingsChanged),
                          .rows = std::move(rows)});
}

// The binder gets no handler here, unlike those of "Display" and "Files": a change ends in the
// record, and other code sees it when it next reads the record.
decl::Widget EditorGroup() {
    std::vector<decl::Widget> rows;
    AddCheckRow(rows, "Show multiple pages", "MultiplePages", "Applies to editing PDF documents");
    return SettingsGroup({.title = "Editor",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Editor),
                          .rows = std::move(rows)});
}

}  // namespace kestrel
