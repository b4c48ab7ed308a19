#include "kestrel/shell/CalculatorDialog.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Must.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/combobox.h"
#include "gui/controls/label.h"
#include "gui/controls/textedit.h"
#include "gui/core/clipboard.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/RefreshTasks.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/CalculatorSession.h"
#include "win/assert.h"

namespace kestrel {

namespace {

constexpr auto kRecalculationDelay = std::chrono::seconds(1);

// A row of the dialog without margins.
gui::Composite* AddRow(gui::ContainerBase& parent, int spacing) {
    gui::Composite* row = data::Must(gui::Composite::New(parent));
    auto layout = gui::BoxLayout::NewHBoxLayout();
    data::Must(layout->SetMargins({}));
    data::Must(layout->SetSpacing(spacing));
    data::Must(row->SetLayout(std::move(layout)));
    return row;
}

gui::PushButton* AddImageButton(gui::ContainerBase& parent, std::string_view icon,
                                std::function<void()> clicked) {
    auto image = ResourceIcon(icon);
    // Without its icon file the button says what it does.
    gui::PushButton* button = data::Must(AddPushButton(parent, image ? "" : icon, {32, 26},
                                                       {image ? 40 : 60, 32}, std::move(clicked)));
    if (image) data::Must(button->SetImage(image));
    return button;
}

gui::BoxLayout& BoxOf(gui::Composite& row) {
    return static_cast<gui::BoxLayout&>(*row.Layout());
}

// The results (one a line) as the output box shows them: each on the line where its expression
// begins in the input box, blank lines standing beside the lines a long expression wraps onto.
std::string ResultsBesideExpressions(HWND input, std::string_view results) {
    std::wstring typed(static_cast<std::size_t>(::GetWindowTextLengthW(input)) + 1, L'\0');
    typed.resize(static_cast<std::size_t>(
        ::GetWindowTextW(input, typed.data(), static_cast<int>(typed.size()))));
    std::string shown;
    int shownLines = 0;
    std::size_t start = 0;  // where the expression begins in the input's text
    for (std::string_view rest = results;;) {
        const std::size_t end = rest.find('\n');
        std::string_view result = rest.substr(0, end);
        if (result.ends_with('\r')) result.remove_suffix(1);
        const int line = start <= typed.size()
                             ? static_cast<int>(::SendMessageW(input, EM_LINEFROMCHAR, start, 0))
                             : shownLines;
        for (; shownLines < line; ++shownLines)
            shown += "\r\n";
        shown += result;
        if (end == std::string_view::npos) break;
        shown += "\r\n";
        ++shownLines;
        rest.remove_prefix(end + 1);
        const std::size_t next = typed.find(L'\n', start);
        start = next == std::wstring::npos ? typed.size() + 1 : next + 1;
    }
    return shown;
}

}  // namespace

data::Result<int> RunCalcDialog(data::Calculator& calculator, KestrelSettings& settings,
                                Asker& asker) {
    win::CheckMessageThread();
    Calculations& saved = settings.Calculations;
    CalculatorSession session(calculator, saved);
    // The saved list belongs to the settings: every change is made under their lock.
    const auto withSettings = [&settings](auto&& action) {
        return settings.Exclusive(std::forward<decltype(action)>(action));
    };

    auto made = NewProgramDialog("CalcDialog", calculator.Title, settings, {500, 350});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    gui::Dialog* window = dialog.get();
    data::Must(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));
    gui::Composite& client = *dialog->ClientComposite();

    gui::Composite* nameRow = AddRow(client, 10);
    gui::Label* caption = data::Must(gui::Label::New(*nameRow));
    data::Must(caption->SetText("Name"));
    gui::ComboBox* names = data::Must(gui::ComboBox::NewWithStyle(*nameRow, CBS_DROPDOWNLIST));
    data::Must(BoxOf(*nameRow).SetStretchFactor(*names, 40));

    gui::Composite* boxes = AddRow(client, 6);
    // The results never wrap (a long number scrolls sideways); the right-aligned input does wrap
    // a long expression, and its result stands beside the expression's first line.
    gui::TextEdit* input = data::Must(gui::TextEdit::New(*boxes, WS_VSCROLL | ES_RIGHT));
    data::Must(input->SetTextAlignment(gui::AlignFar));
    data::Must(BoxOf(*boxes).SetStretchFactor(*input, 4));
    gui::TextEdit* output =
        data::Must(gui::TextEdit::New(*boxes, WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL));
    // Read-only rather than disabled: the result reads in the normal text colour and can be
    // selected.
    data::Must(output->SetReadOnly(true));
    data::Must(input->SetText(ToEditText(JoinCalculatorLines(calculator.Input))));

    // The names shown, in the list's order; filling the list runs its selection handler.
    std::vector<std::string> shown;
    const auto refresh = [&](bool select) {
        shown = withSettings([&] { return session.NameList(); });
        data::Must(names->SetModel(shown));
        if (shown.size() == 1) {
            data::Must(names->SetCurrentIndex(0));
        } else if (select) {
            data::Must(names->SetCurrentIndex(withSettings([&] { return session.NameIndex(); })));
        }
    };
    names->CurrentIndexChanged().Attach([&] {
        const int index = names->CurrentIndex();
        if (index < 0 || index >= static_cast<int>(shown.size())) return;
        const std::string chosen = shown[index];
        if (auto formula = withSettings([&] { return session.Choose(chosen); })) {
            data::Must(input->SetText(ToEditText(*formula)));
        }
    });
    AddImageButton(*nameRow, "create", [&] {
        const std::string answer = asker.Question("Name for this calculation", calculator.Title);
        withSettings([&] { session.Rename(answer); });
        if (!calculator.Title.empty()) refresh(true);
    });
    AddImageButton(*nameRow, "delete", [&] {
        if (!asker.Confirm("Delete " + calculator.Title)) return;
        withSettings([&] { session.Delete(); });
        refresh(true);
    });

    gui::Composite* buttons = AddHelpRow(client, {settings, asker}, {"Calc", "input"});
    // Sized as OK and Cancel beside it.
    data::Must(AddPushButton(*buttons, "Copy", {}, {}, [&] {
        (void)gui::Clipboard().SetText(CalculatorCopyText(calculator.Result));
    }));
    AddOkCancel(*dialog, *buttons, {}, {}, [&] {
        withSettings([&] { session.SaveCurrent(); });
        window->Accept();
    });

    const auto recalculate = [&](gui::Dialog&) {
        if (auto text = session.Recalculate(FromEditText(input->Text()))) {
            data::Must(output->SetText(ResultsBesideExpressions(input->Handle(), *text)));
            CopyScrollPos(input->Handle(), output->Handle(), false);
        }
    };
    {
        RefreshTasks recalculations(kRecalculationDelay, [weak = gui::Weak(*window), recalculate] {
            gui::Synchronize<gui::Dialog>(weak, recalculate);
        });
        input->TextChanged().Attach([&recalculations] { recalculations.Start(); });
        // A narrower input wraps other lines: the results follow at once.
        input->SizeChanged().Attach([&] { recalculate(*window); });
        dialog->Starting().Attach([&] {
            refresh(false);
            (void)input->SetFocus();
            input->ScrollToCaret();
        });
        const int result = dialog->Run();
        return result;
    }
}

void RunCalculator(KestrelSettings& settings, Asker& asker) {
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    (void)RunCalcDialog(calculator, settings, asker);
}

}  // namespace kestrel
