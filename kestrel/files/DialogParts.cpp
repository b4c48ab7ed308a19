/*
 * Small helpers for building dialogs, tables and menus and for asking a file or folder name. Most
 * builders make a part, set it up step by step and hand back the first error; AddMenuItem instead
 * ignores failures and always returns its action. An empty text, icon or function means that the
 * step is left out.
 */
#include "kestrel/files/DialogParts.h"

#include "data/DirRules.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/form.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogParts.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/ResourceIcons.h"

namespace kestrel {

data::Result<std::unique_ptr<gui::Dialog>> NewViewDialog(std::string name, std::string_view title,
                                                         gui::Size minSize) {
    return NewProgramDialog(std::move(name), title, kestrelSettings().Font, minSize);
}

data::Result<gui::PushButton*> AddButton(gui::ContainerBase& parent, std::string_view text,
                                         gui::Size minSize, std::function<void()> click) {
    auto button = gui::PushButton::New(parent);
    if (!button) return button;
    if (auto s = (*button)->SetText(text); !s) return data::Fail(s.error());
    if (auto s = (*button)->SetMinMaxSize(minSize, {}); !s) return data::Fail(s.error());
    if (click) (*button)->Clicked().Attach(std::move(click));
    return button;
}

data::Status AddTableColumn(gui::TableView& table, const ColumnSpec& spec) {
    // The column is set up completely before it is added, so a failed step leaves the table
    // without it.
    auto column = gui::TableViewColumn::New();
    column->SetName(spec.name);
    if (!spec.title.empty()) {
        if (auto s = column->SetTitle(spec.title); !s) return s;
    }
    if (auto s = column->SetWidth(spec.width); !s) return s;
    if (spec.right) {
        if (auto s = column->SetAlignment(gui::AlignFar); !s) return s;
    }
    if (!spec.visible) {
        if (auto s = column->SetVisible(false); !s) return s;
    }
    return table.Columns().Add(column);
}

void StretchLastColumn(gui::FormBase& form, gui::TableView& table) {
    // Tried at once; if that fails, it is tried again when the form starts. The table is held by
    // reference, so it must still exist then.
    if (table.SetLastColumnStretched(true)) return;
    form.Starting().Attach([&table] { (void)table.SetLastColumnStretched(true); });
}

std::string AskEntryName(std::string_view question, std::string_view defaultAnswer) {
    std::string answer = AskQuestion(question, defaultAnswer);
    // An empty answer or the unchanged default is returned without a check, so a caller can get
    // back the name it passed in.
    while (!answer.empty() && answer != defaultAnswer) {
        auto checked = data::CheckEntryName(answer);
        if (checked) return answer;
        AskNote("!" + checked.error().Message());
        std::string again = AskQuestion(question, answer);
        // Sending the refused name again unchanged counts as giving up. If "a?b" is refused, the
        // question returns with "a?b" filled in, and confirming it as it stands gives an empty
        // result.
        if (again == answer) return {};
        answer = std::move(again);
    }
    return answer;
}

gui::ActionPtr AddMenuItem(gui::Menu& menu, const std::string& text, std::function<void()> run,
                           std::string_view icon) {
    // An empty text makes a separator; icon and run are then ignored.
    gui::ActionPtr action = text.empty() ? gui::NewSeparatorAction() : gui::NewAction();
    if (!text.empty()) {
        (void)action->SetText(text);
        // An icon that is not found leaves the entry without a picture.
        if (auto bitmap = icon.empty() ? nullptr : ResourceIcon(icon))
            (void)action->SetImage(std::move(bitmap));
        if (run) action->Triggered().Attach(std::move(run));
    }
    (void)menu.Actions()->Add(action);
    return action;
}

data::Result<gui::MenuPtr> AddSubMenu(gui::Menu& menu, const std::string& text,
                                      std::string_view icon) {
    auto sub = gui::NewMenu();
    if (!sub) return sub;
    // Text and icon belong to the entry that opens the sub-menu, while the caller gets the
    // sub-menu itself to fill.
    auto entry = menu.Actions()->AddMenu(*sub);
    if (!entry) return data::Fail(entry.error());
    if (auto s = (*entry)->SetText(text); !s) return data::Fail(s.error());
    if (auto bitmap = icon.empty() ? nullptr : ResourceIcon(icon))
        (void)(*entry)->SetImage(std::move(bitmap));
    return sub;
}

}  // namespace kestrel
