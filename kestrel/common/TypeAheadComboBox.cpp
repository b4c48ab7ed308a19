#include "kestrel/common/TypeAheadComboBox.h"

#include <string>
#include <string_view>

#include "gui/core/models.h"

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

// What ties a model to its box; letting it go unties them.
struct TypeAheadLink {
    TypeAheadLink(gui::ComboBox& box, std::shared_ptr<ComboBoxModel> m)
        : model(std::move(m)), control(box) {
        model->SetControl(&control);
    }
    ~TypeAheadLink() { model->SetControl(nullptr); }
    TypeAheadLink(const TypeAheadLink&) = delete;
    TypeAheadLink& operator=(const TypeAheadLink&) = delete;

    std::shared_ptr<ComboBoxModel> model;
    ComboBoxWidget control;
    gui::Subscription textChanged;
};

// Keeps a link as long as the box that holds it.
struct KeptLink {
    std::shared_ptr<void> link;
    void Dispose() { link.reset(); }
};

}  // namespace

data::Result<std::shared_ptr<void>> AttachTypeAhead(gui::ComboBox& box,
                                                    std::shared_ptr<ComboBoxModel> model) {
    auto link = std::make_shared<TypeAheadLink>(box, model);
    // The control is set first: the model's first count decides whether it follows the text.
    if (auto s = box.SetModel(std::make_shared<TypeAheadListModel>(model, box)); !s)
        return data::Fail(s.error());
    link->textChanged = box.TextChanged().Subscribe([weak = std::weak_ptr<ComboBoxModel>(model)] {
        if (auto m = weak.lock()) m->OnTextChanged();
    });
    return std::shared_ptr<void>(std::move(link));
}

data::Status TypeAheadComboBox::Create(gui::decl::Builder& b) const {
    auto made = gui::ComboBox::New(*b.Parent());
    if (!made) return data::Fail(made.error());
    gui::ComboBox* box = *made;
    b.Assign(AssignTo, box);
    return b.InitWidget(*this, *box, [this, box]() -> data::Status {
        if (!Model) return {};
        auto link = AttachTypeAhead(*box, Model);
        if (!link) return data::Fail(link.error());
        box->AddDisposable(std::make_shared<KeptLink>(KeptLink{std::move(*link)}));
        return {};
    });
}

}  // namespace kestrel
