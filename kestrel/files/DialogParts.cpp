#include "kestrel/files/DialogParts.h"

#include "data/DirRules.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/form.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

data::Result<std::unique_ptr<gui::Dialog>> NewViewDialog(std::string name, std::string_view title,
                                                         gui::Size minSize) {
    auto dialog = gui::newDialogWithStyle(gui::CurrentForm(), WS_THICKFRAME);
    if (!dialog) return dialog;
    (*dialog)->SetName(std::move(name));
    if (auto s = (*dialog)->SetTitle(title); !s) return data::Fail(s.error());
    if (auto s = (*dialog)->SetMinMaxSize(minSize, {}); !s) return data::Fail(s.error());
    return dialog;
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
    if (table.SetLastColumnStretched(true)) return;
    form.Starting().Attach([&table] { (void)table.SetLastColumnStretched(true); });
}

bool TypedNameAccepted(std::string_view name) {
    if (auto checked = data::CheckEntryName(name); !checked) {
        AskNote(checked.error().Message());
        return false;
    }
    return true;
}

gui::ActionPtr AddMenuItem(gui::Menu& menu, const std::string& text, std::function<void()> run) {
    gui::ActionPtr action = text.empty() ? gui::NewSeparatorAction() : gui::NewAction();
    if (!text.empty()) {
        (void)action->SetText(text);
        if (run) action->Triggered().Attach(std::move(run));
    }
    (void)menu.Actions()->Add(action);
    return action;
}

}  // namespace kestrel
