#include "kestrel/shell/CalculatorDialog.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/core/clipboard.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/RefreshTasks.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/CalculatorSession.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr auto kRecalculationDelay = std::chrono::seconds(1);
// The dialog's first and least size (1/96 inch).
constexpr gui::Size kCalcDialogSize{500, 350};

// A button of the name row: its icon, or without its icon file the word, which needs more room.
decl::Widget NameButton(std::string_view icon, decl::Handler clicked) {
    auto image = ResourceIcon(icon);
    const int width = image ? 40 : 60;
    std::string text = image ? std::string() : std::string(icon);
    decl::Property picture;
    if (image) picture = decl::Property(std::move(image));
    return decl::PushButton{.Window = {.MaxSize = {width, 32}, .MinSize = {32, 26}},
                            .Image = std::move(picture),
                            .OnClicked = std::move(clicked),
                            .Text = std::move(text)};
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

// One run of the dialog over a calculator: the session keeps the rules, this object its widgets.
class CalculatorDialog {
  public:
    CalculatorDialog(data::Calculator& calculator, KestrelSettings& settings, Asker& asker)
        : calculator_(calculator),
          settings_(settings),
          asker_(asker),
          session_(calculator, settings.Calculations) {}

    data::Result<int> Run();

  private:
    decl::Dialog Description();
    void Built();
    // The saved list belongs to the settings: every change is made under their lock.
    template <class Action>
    decltype(auto) WithSettings(Action&& action) {
        return settings_.Exclusive(std::forward<Action>(action));
    }
    void ShowNames(bool select);
    void Chosen();
    void Rename();
    void Delete();
    void Recalculate();

    data::Calculator& calculator_;
    KestrelSettings& settings_;
    Asker& asker_;
    CalculatorSession session_;
    std::vector<std::string> shown_;          // the names shown, in the list's order
    RefreshTasks* recalculations_ = nullptr;  // while the dialog runs
    gui::Dialog* dialog_ = nullptr;
    gui::ComboBox* names_ = nullptr;
    gui::TextEdit* input_ = nullptr;
    gui::TextEdit* output_ = nullptr;
    gui::PushButton* ok_ = nullptr;
    gui::PushButton* cancel_ = nullptr;
};

decl::Dialog CalculatorDialog::Description() {
    decl::Widget nameRow =
        decl::Composite{.Layout = decl::HBox{.Spacing = 10, .MarginsZero = true},
                        .Children = {decl::Label{.Text = "Name"},
                                     decl::ComboBox{.Place = {.StretchFactor = 40},
                                                    .AssignTo = &names_,
                                                    .OnCurrentIndexChanged = [this] { Chosen(); }},
                                     NameButton("create", [this] { Rename(); }),
                                     NameButton("delete", [this] { Delete(); })}};
    // The results never wrap (a long number scrolls sideways); the right-aligned input does wrap
    // a long expression, and its result stands beside the expression's first line.
    decl::Widget boxes = decl::Composite{
        .Layout = decl::HBox{.Spacing = 6, .MarginsZero = true},
        .Children = {
            decl::TextEdit{.Window = {.OnSizeChanged = [this] { Recalculate(); }},
                           .Place = {.StretchFactor = 4},
                           .AssignTo = &input_,
                           .OnTextChanged =
                               [this] {
                                   if (recalculations_) recalculations_->Start();
                               },
                           .Text = ToEditText(JoinCalculatorLines(calculator_.Input)),
                           .TextAlignment = gui::AlignFar,
                           .VScroll = true},
            // Read-only rather than disabled: the result reads in the normal text colour and can
            // be selected.
            decl::TextEdit{
                .AssignTo = &output_, .HScroll = true, .ReadOnly = true, .VScroll = true}}};
    decl::Widget buttons = HelpRow(
        {settings_, asker_}, {"Calc", "input"},
        {decl::PushButton{
             .OnClicked =
                 [this] { (void)gui::Clipboard().SetText(CalculatorCopyText(calculator_.Result)); },
             .Text = "Copy"},
         decl::PushButton{.OnClicked =
                              [this] {
                                  WithSettings([&] { session_.SaveCurrent(); });
                                  dialog_->Accept();
                              },
                          .Text = "OK",
                          .AssignTo = &ok_},
         decl::PushButton{
             .OnClicked = [this] { dialog_->Cancel(); }, .Text = "Cancel", .AssignTo = &cancel_}});
    return decl::Dialog{.Window = {.Font = ProgramFont(settings_),
                                   .MinSize = {kCalcDialogSize.Width, kCalcDialogSize.Height},
                                   .Name = "CalcDialog"},
                        .Layout = decl::VBox{},
                        .Children = {std::move(nameRow), std::move(boxes), std::move(buttons)},
                        .Icon = ProgramIcon(),
                        .Title = calculator_.Title,
                        .AssignTo = &dialog_,
                        .CancelButton = &cancel_,
                        .DefaultButton = &ok_};
}

// What the description can't say: the dialog at its least size until its layout sizes it, and
// on showing the saved names listed with the input focused at its caret.
void CalculatorDialog::Built() {
    data::Must(dialog_->SetWidth(kCalcDialogSize.Width));
    data::Must(dialog_->SetHeight(kCalcDialogSize.Height));
    dialog_->Starting().Attach([this] {
        ShowNames(false);
        (void)input_->SetFocus();
        input_->ScrollToCaret();
    });
}

// Filling the list runs its selection handler.
void CalculatorDialog::ShowNames(bool select) {
    shown_ = WithSettings([&] { return session_.NameList(); });
    data::Must(names_->SetModel(shown_));
    if (shown_.size() == 1) {
        data::Must(names_->SetCurrentIndex(0));
    } else if (select) {
        data::Must(names_->SetCurrentIndex(WithSettings([&] { return session_.NameIndex(); })));
    }
}

void CalculatorDialog::Chosen() {
    const int index = names_->CurrentIndex();
    if (index < 0 || index >= static_cast<int>(shown_.size())) return;
    const std::string chosen = shown_[index];
    if (auto formula = WithSettings([&] { return session_.Choose(chosen); }))
        data::Must(input_->SetText(ToEditText(*formula)));
}

void CalculatorDialog::Rename() {
    const std::string answer = asker_.Question("Name for this calculation", calculator_.Title);
    WithSettings([&] { session_.Rename(answer); });
    if (!calculator_.Title.empty()) ShowNames(true);
}

void CalculatorDialog::Delete() {
    if (!asker_.Confirm("Delete " + calculator_.Title)) return;
    WithSettings([&] { session_.Delete(); });
    ShowNames(true);
}

// Only while the dialog runs: a narrower input wraps other lines, and the results follow at once.
void CalculatorDialog::Recalculate() {
    if (!recalculations_) return;
    if (auto text = session_.Recalculate(FromEditText(input_->Text()))) {
        data::Must(output_->SetText(ResultsBesideExpressions(input_->Handle(), *text)));
        CopyScrollPos(input_->Handle(), output_->Handle(), false);
    }
}

data::Result<int> CalculatorDialog::Run() {
    auto made = BuildDialog(Description(), [this] { Built(); });
    if (!made) return std::unexpected(made.error());
    // The tasks are joined before the dialog goes.
    RefreshTasks recalculations(kRecalculationDelay, [weak = gui::Weak(**made), this] {
        gui::Synchronize<gui::Dialog>(weak, [this](gui::Dialog&) { Recalculate(); });
    });
    recalculations_ = &recalculations;
    const int result = (*made)->Run();
    recalculations_ = nullptr;
    return result;
}

}  // namespace

data::Result<int> RunCalcDialog(data::Calculator& calculator, KestrelSettings& settings,
                                Asker& asker) {
    win::CheckMessageThread();
    CalculatorDialog dialog(calculator, settings, asker);
    return dialog.Run();
}

void RunCalculator(KestrelSettings& settings, Asker& asker) {
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    (void)RunCalcDialog(calculator, settings, asker);
}

}  // namespace kestrel
