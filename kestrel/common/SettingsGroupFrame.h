#pragma once
// The frame every group of the Settings tab shares: a titled group box between its smallest and
// largest size, a two-column grid of label and control rows (or a vertical box), its data binder,
// and below the rows a vertical spacer and, where the group has one, a "use defaults" button.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gui/declarative/builder.h"
#include "gui/declarative/databinder.h"
#include "kestrel/common/WhileAlive.h"

namespace kestrel {

struct SettingsGroupFrame {
    std::string title;
    gui::decl::Size maxSize, minSize;  // a height of 0 leaves the height free
    bool vertical = false;             // a vertical box instead of the two-column grid
    gui::decl::DataBinder binder;
    std::vector<gui::decl::Widget> rows;
    gui::decl::Handler useDefaults;  // runs the "use defaults" button, when there is one
};

gui::decl::Widget SettingsGroup(SettingsGroupFrame frame);

// The size of most groups: 200 to 400 wide, 100 high.
inline constexpr gui::decl::Size kNarrowGroupMax{400, 100}, kNarrowGroupMin{200, 100};

// An automatic binder over a section of the settings, writing each change at once, or after the
// delay when one is given.
template <class Section>
gui::decl::DataBinder SectionBinder(Section* section, gui::decl::Handler onSubmitted = {},
                                    std::chrono::milliseconds delay = {},
                                    std::shared_ptr<gui::DataBinder>* assignTo = nullptr) {
    return gui::decl::DataBinder{.AssignTo = assignTo,
                                 .AutoSubmit = true,
                                 .AutoSubmitDelay = delay,
                                 .DataSource = section,
                                 .OnSubmitted = std::move(onSubmitted)};
}

// Where the tool tip of a check-box row goes.
enum class TipOn { Label, CheckBox };

// A row of a label and a check box bound to the section's field.
void AddCheckRow(std::vector<gui::decl::Widget>& rows, std::string label, std::string field,
                 std::string tip = {}, TipOn tipOn = TipOn::CheckBox);

}  // namespace kestrel
