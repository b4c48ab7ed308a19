// "Display Font", "Units", "Run Programs" and "Help".

#include "kestrel/common/SettingsCommonGroups.h"

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "data/Fonts.h"
#include "gui/core/databinder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/WhileAlive.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/DisplayFontEditor.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The display font's binder writes just after the change that caused it, on the GUI thread.
constexpr std::chrono::milliseconds kFontSubmitDelay{1};

// "Display Font", with its binder and the font editor that questions a change.
class DisplayFontGroup final : public SettingsGroups,
                               public std::enable_shared_from_this<DisplayFontGroup> {
  public:
    explicit DisplayFontGroup(const AreaContext& area) : area_(area) {}

    // Each call makes a new font editor for the record's present font and describes the group
    // around it. A change in a control reaches the record through the binder, then the written
    // callback lets the editor judge it; when Written returns true, the controls are filled from
    // the record again.
    std::vector<decl::Widget> Description() override {
        const Font& font = area_.settings.Font;
        editor_ = std::make_unique<DisplayFontEditor>(font, area_.asker);
        // The callbacks hold the object weakly, so that a late write or click neither keeps it
        // alive nor reaches it after its end.
        const std::weak_ptr<DisplayFontGroup> self = weak_from_this();
        auto written = WhileAlive(self, [](DisplayFontGroup& g) {
            if (g.editor_->Written(g.area_.settings.Font)) g.ShowAgain();
        });
        // A refusal leaves the record and the controls as they are. Otherwise the record changes
        // first, because ShowAgain reads the font from there.
        auto useDefaults = WhileAlive(self, [](DisplayFontGroup& g) {
            if (!g.area_.asker.Confirm("Restore default display font settings")) return;
            RestoreDefaultDisplayFont(g.area_.settings.Font);
            g.ShowAgain();
        });
        // The rows go in pairs, a button or label and then its field. The strings given to Bind
        // name parts of the Font record that SectionBinder is given, and the slider holds the size
        // between 5 and 20. SectionBinder also gets the address of binder_, through which
        // ShowAgain later reaches the binder.
        return {SettingsGroup(
            {.title = "Display Font",
             .maxSize = {400, 0},
             .minSize = {200, 0},
             .binder = SectionBinder(&area_.settings.Font, std::move(written), kFontSubmitDelay,
                                     &binder_),
             .rows = {decl::PushButton{.OnClicked = TrueTypeFontDemo, .Text = "Font"},
                      decl::ComboBox{.Model = gui::ModelSource(
                                         data::FontNamesKeeping(data::FontNames(), {font.Family})),
                                     .Value = decl::Bind("Family")},
                      decl::Label{.Text = "Style"},
                      decl::Composite{.Layout = decl::HBox{.MarginsZero = true},
                                      .Children = {decl::CheckBox{.Checked = decl::Bind("Bold"),
                                                                  .Text = "Bold"},
                                                   decl::CheckBox{.Checked = decl::Bind("Italic"),
                                                                  .Text = "Italic"},
                                                   decl::HSpacer{}}},
                      decl::Label{.Text = "Size"},
                      decl::Slider{
                          .MaxValue = 20, .MinValue = 5, .Value = decl::Bind("PointSize")}},
             .useDefaults = std::move(useDefaults)})};
    }

  private:
    // Shows the record's font again, without a question.
    void ShowAgain() {
        // The editor is told the font before the binder is reset, so that it already knows the
        // record's font as the shown one if the reset leads to a write.
        editor_->Shown(area_.settings.Font);
        if (binder_) (void)binder_->Reset();
    }

    // A reference, so the area must outlive this object.
    const AreaContext& area_;
    std::shared_ptr<gui::DataBinder> binder_;
    std::unique_ptr<DisplayFontEditor> editor_;
};

// The table of the settings' program shortcuts with its own commands, named and laid out by
// itself: the group's vertical box takes it as it is.
struct ProgramTable {
    // Must be set before Create, which reads the settings through it.
    const AreaContext* area = nullptr;
    data::Status Create(decl::Builder& b) const {
        auto made = ProgramTableView::New(*b.Parent(), area->settings.Programs, *area);
        if (!made) return std::unexpected(made.error());
        return {};
    }
};

decl::Widget RunProgramsGroup(const AreaContext& area) {
    return SettingsGroup({.title = "Run Programs",
                          .maxSize = {800, 600},
                          .minSize = {400, 200},
                          .vertical = true,
                          .rows = {ProgramTable{.area = &area}}});
}

decl::Widget HelpGroup(const AreaContext& area) {
    // Stays empty when the icon has no image; the button then shows its text alone.
    decl::Property icon;
    if (std::shared_ptr<gui::Image> about = ResourceIcon("about")) icon = about;
    return SettingsGroup(
        {.title = "Help",
         .maxSize = {200, 200},
         .minSize = {100, 100},
         .vertical = true,
         .rows = {decl::Label{.Text = "Settings"},
                  decl::PushButton{.Image = std::move(icon),
                                   .OnClicked = [&area] { SettingsShowHelp(area); },
                                   .Text = " help"}}});
}

}  // namespace

void SettingsShowHelp(WindowServices services) {
    ShowHelp(services, {"settings"});
}

std::shared_ptr<SettingsGroups> DisplayFontSettingsGroup(const AreaContext& area) {
    // Must be owned by a shared_ptr: Description calls weak_from_this, which gives an empty
    // pointer for an object that none owns.
    return std::make_shared<DisplayFontGroup>(area);
}

std::shared_ptr<SettingsGroups> UnitsSettingsGroup(const AreaContext& area) {
    // The rows are made inside the lambda, since each description moves its rows into the group.
    // The area is captured by reference and must outlive the returned object.
    return std::make_shared<PlainSettingsGroups>([&area] {
        std::vector<decl::Widget> rows;
        AddCheckRow(rows, "use Metric system", "Metric");
        AddCheckRow(rows, "use 1 Kb = 1024 bytes", "KB1024");
        AddCheckRow(rows, "use Dollars", "Dollar");
        // This pair stands outside the binder: its button runs RunConfigInternational and shows no
        // value of the Units record.
        rows.push_back(decl::Label{.Text = "Date and Currency format"});
        rows.push_back(decl::PushButton{.OnClicked = RunConfigInternational, .Text = "set"});
        return std::vector<decl::Widget>{
            SettingsGroup({.title = "Units",
                           .maxSize = kNarrowGroupMax,
                           .minSize = kNarrowGroupMin,
                           .binder = SectionBinder(&area.settings.Units),
                           .rows = std::move(rows)})};
    });
}

std::shared_ptr<SettingsGroups> ProgramShortcutSettingsGroups(const AreaContext& area) {
    // Neither group has a binder: the table is given the settings' Programs itself, and the help
    // group holds no setting. The help button's handler keeps a reference to the area, which must
    // therefore outlive the button.
    return std::make_shared<PlainSettingsGroups>([&area] {
        return std::vector<decl::Widget>{RunProgramsGroup(area), HelpGroup(area)};
    });
}

}  // namespace kestrel
