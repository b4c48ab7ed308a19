// "Run Time Errors": the reports of the faults the program recovered from.

#include "kestrel/shell/SettingsErrorGroup.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Path.h"
#include "gui/controls/combobox.h"
#include "gui/core/window.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/WhileAlive.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The group with the list it fills: the screen object of the page's share.
class RunTimeErrorsGroup final : public SettingsGroups,
                                 public std::enable_shared_from_this<RunTimeErrorsGroup> {
  public:
    RunTimeErrorsGroup(const AreaContext& area, std::function<void(std::function<void()>)> spawn)
        : area_(area), spawn_(std::move(spawn)) {}

    std::vector<decl::Widget> Description() override {
        const std::vector<std::string> entries = Entries();
        // Fixed for the life of the page: reports recorded later don't enable the buttons.
        const bool reports = entries.size() > 1;
        const std::weak_ptr<RunTimeErrorsGroup> self = weak_from_this();
        return {SettingsGroup(
            {.title = "Run Time Errors",
             .maxSize = {800, 100},
             .minSize = {400, 100},
             .rows = {
                 decl::ComboBox{
                     .Place = {.ColumnSpan = 2},
                     .AssignTo = &built_,
                     .CurrentIndex = static_cast<int>(entries.size()) - 1,
                     .Model = gui::ModelSource(entries),
                     .OnCurrentIndexChanged = WhileAlive(self, [](auto& g) { g.ShowChosen(); })},
                 decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                 decl::PushButton{.Window = {.Enabled = reports},
                                  .OnClicked = WhileAlive(self,
                                                          [](auto& g) {
                                                              ResetRunTimeErrors(g.area_.settings);
                                                              g.ShowEntries();
                                                          }),
                                  .Text = "Clear list"},
                 decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                 decl::PushButton{
                     .Window = {.Enabled = reports},
                     .OnClicked = WhileAlive(self,
                                             [](auto& g) {
                                                 (void)ReportRunTimeErrors(
                                                     g.area_.settings,
                                                     data::SplitPath(SettingsFileName()).Folder,
                                                     g.area_.asker);
                                                 g.ShowEntries();
                                             }),
                     .Text = "Send error report"}}})};
    }

  private:
    // The list's entries: one title per stored report, then the empty entry, which is chosen.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries = TitlesOfRunTimeErrors(area_.settings);
        entries.emplace_back();
        return entries;
    }
    void ShowEntries() {
        if (!built_) return;
        const std::vector<std::string> entries = Entries();
        (void)built_->SetModel(gui::ModelSource(entries));
        (void)built_->SetCurrentIndex(static_cast<int>(entries.size()) - 1);
    }
    // The list's chosen report as a note, from a task, when the list still exists.
    void ShowChosen() {
        // Chosen while the page is built, the list is not yet there: the empty entry is chosen.
        const gui::WeakRef<gui::ComboBox> list =
            built_ ? gui::Weak(*built_) : gui::WeakRef<gui::ComboBox>();
        spawn_([list, &area = area_] {
            area.gui.Post([list, &area] {
                gui::ComboBox* shown = list.Get();
                if (!shown) return;
                if (std::optional<std::string> entry =
                        RunTimeErrorAt(area.settings, shown->CurrentIndex()))
                    area.asker.Note(*entry);
            });
        });
    }

    const AreaContext& area_;
    std::function<void(std::function<void()>)> spawn_;
    gui::ComboBox* built_ = nullptr;  // filled by the build, read while it lives
};

}  // namespace

std::shared_ptr<SettingsGroups> RunTimeErrorsSettingsGroup(
    const AreaContext& area, std::function<void(std::function<void()>)> spawn) {
    return std::make_shared<RunTimeErrorsGroup>(area, std::move(spawn));
}

}  // namespace kestrel
