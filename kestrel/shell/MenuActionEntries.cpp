/*
 * Links menu entries and a MenuActions in both directions: a triggered entry reports its index to
 * the state, and a change of state is written back to the entry of the same index. The entries are
 * made once, one per value, so their number stays fixed.
 */
#include "kestrel/shell/MenuActionEntries.h"

#include <utility>

#include "data/Must.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

std::shared_ptr<MenuActions> DeclareMenuActions(gui::Menu& menu,
                                                const std::vector<std::string>& values,
                                                bool checked, bool multiple,
                                                MenuFunction callback) {
    const int count = static_cast<int>(values.size());
    auto actions = std::make_shared<MenuActions>(count, checked, multiple, std::move(callback));
    std::vector<gui::ActionPtr> entries;
    std::weak_ptr<MenuActions> weak = actions;
    for (int i = 0; i < count; ++i) {
        gui::ActionPtr entry = NewEntry("-");
        data::Must(entry->SetVisible(false));
        if (checked) {
            data::Must(entry->SetCheckable(true));
        }
        // Weak, because an entry whose own handler held it strongly would never be freed.
        std::weak_ptr<gui::Action> self = entry;
        entry->Triggered().Attach([weak, self, i] {
            auto menuActions = weak.lock();
            auto action = self.lock();
            if (!menuActions || !action) {
                return;
            }
            if (action->Checkable()) {
                // The check mark is passed on before the action runs, so the callback can rely on
                // it.
                menuActions->SetChecked(i, action->Checked());
            }
            menuActions->DoAction(i);
        });
        AddEntry(menu, entry);
        entries.push_back(entry);
    }
    actions->Bind([entries](int index, const MenuEntry& state) {
        if (index < 0 || index >= static_cast<int>(entries.size())) {
            return;
        }
        const gui::ActionPtr& entry = entries[index];
        (void)entry->SetText(state.Text);
        (void)entry->SetVisible(state.Visible);
        if (entry->Checkable()) {
            (void)entry->SetChecked(state.Checked);
        }
    });
    // Comes after Bind, so that the entries are already connected when the titles are set.
    actions->Declares(values);
    return actions;
}

}  // namespace kestrel
