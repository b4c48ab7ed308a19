#include "kestrel/common/SelectDialog.h"

#include <algorithm>

#include "gui/controls/combobox.h"
#include "gui/core/models.h"
#include "kestrel/common/DialogParts.h"

namespace kestrel {

namespace {

// The toolkit's combo box as the type-ahead model sees it.
class ComboBoxWidget : public ComboBoxControl {
  public:
    explicit ComboBoxWidget(gui::ComboBox& box) : box_(box) {}
    bool Editable() const override { return box_.Editable(); }
    std::string Text() const override { return box_.Text(); }
    void SetText(std::string_view text) override { (void)box_.SetText(text); }
    void SelectText(int start, int end) override { box_.SetTextSelection(start, end); }
    bool Dropped() const override { return box_.SendMessage(CB_GETDROPPEDSTATE, 0, 0) != 0; }
    void SetDropped(bool open) override { box_.SendMessage(CB_SHOWDROPDOWN, open ? 1 : 0, 0); }

  private:
    gui::ComboBox& box_;
};

// The type-ahead model as the toolkit's list model. The box rebuilds its items when the filter
// changes them, which empties its edit field: the typed text and caret are put back, without
// announcing a text change, since the text did not change.
class TypeAheadListModel : public gui::ListModelBase {
  public:
    TypeAheadListModel(std::shared_ptr<ComboBoxModel> model, gui::ComboBox& box)
        : model_(std::move(model)), box_(box) {
        model_->SetItemsReset([this] {
            const std::string text = box_.Text();
            PublishItemsReset();
            (void)box_.gui::WindowBase::SetText(text);
            const int end = static_cast<int>(box_.Text().size());
            box_.SetTextSelection(end, end);
        });
    }
    ~TypeAheadListModel() override { model_->SetItemsReset(nullptr); }

    int ItemCount() const override { return model_->ItemCount(); }
    data::Value Value(int index) const override {
        auto entry = model_->Value(index);
        return entry ? data::Value(*entry) : data::Value();
    }

  private:
    std::shared_ptr<ComboBoxModel> model_;
    gui::ComboBox& box_;
};

// The row of `answers` that the box's selected row shows, when the box still shows its text.
int ChosenRow(const gui::ComboBox& box, const ComboBoxModel& model,
              const std::vector<std::string>& answers) {
    const auto shown = model.Value(box.CurrentIndex());
    if (!shown || *shown != box.Text()) return -1;
    const auto row = std::find(answers.begin(), answers.end(), *shown);
    return row == answers.end() ? -1 : static_cast<int>(row - answers.begin());
}

}  // namespace

data::Result<std::optional<Selection>> RunSelectDialog(std::string_view question,
                                                       const std::vector<std::string>& answers,
                                                       std::string_view defaultAnswer,
                                                       PostNamedAction post) {
    auto made = NewQuestionWindow("AskSelect", "Question", question);
    if (!made) return data::Fail(made.error());
    gui::Dialog& dialog = *made->dialog;
    const QuestionBox* box = &made->box;
    auto combo = gui::ComboBox::New(*box->grid);
    if (!combo) return data::Fail(combo.error());
    gui::ComboBox& answer = **combo;
    if (auto s = box->layout->SetRange(&answer, {1, 1, 1, 1}); !s) return data::Fail(s.error());

    const std::shared_ptr<ComboBoxModel> model = NewComboBoxModel(answers, std::move(post));
    ComboBoxWidget widget(answer);
    model->SetControl(&widget);
    struct Unset {
        ComboBoxModel& model;
        ~Unset() { model.SetControl(nullptr); }  // the box goes before the model
    } unset{*model};
    if (auto s = answer.SetModel(std::make_shared<TypeAheadListModel>(model, answer)); !s)
        return data::Fail(s.error());
    answer.TextChanged().Attach([&model = *model] { model.OnTextChanged(); });
    if (auto s = answer.gui::WindowBase::SetText(defaultAnswer); !s) return data::Fail(s.error());

    auto buttons = AddOkCancelRow(dialog);
    if (!buttons) return data::Fail(buttons.error());
    std::optional<Selection> chosen;
    buttons->ok->Clicked().Attach([&] {
        chosen = Selection{answer.Text(), ChosenRow(answer, *model, answers)};
        dialog.Accept();
    });
    buttons->cancel->Clicked().Attach([&dialog] { dialog.Cancel(); });
    dialog.Starting().Attach([&answer] { (void)answer.SetFocus(); });

    dialog.Run();
    return chosen;
}

}  // namespace kestrel
