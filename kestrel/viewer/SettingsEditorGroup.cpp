/*
 * Declares the viewer's settings group with its one check row. The widgets come from a callable
 * handed to the returned object, not from this function itself.
 */
#include "kestrel/viewer/SettingsEditorGroup.h"

#include <utility>
#include <vector>

#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

std::shared_ptr<SettingsGroups> EditorSettingsGroup(const AreaContext& area) {
    // The callable holds a reference to the settings, not to `area`, so the settings must outlive
    // the returned object.
    return std::make_shared<PlainSettingsGroups>([&settings = area.settings] {
        std::vector<gui::decl::Widget> rows;
        AddCheckRow(rows, "Show multiple pages", "MultiplePages",
                    "Applies to editing PDF documents");
        return std::vector<gui::decl::Widget>{
            SettingsGroup({.title = "Editor",
                           .maxSize = kNarrowGroupMax,
                           .minSize = kNarrowGroupMin,
                           .binder = SectionBinder(&settings.Editor),
                           .rows = std::move(rows)})};
    });
}

}  // namespace kestrel
