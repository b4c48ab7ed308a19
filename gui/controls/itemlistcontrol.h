#pragma once
// What the combo box and the list box share: a system list control whose strings follow the items
// of a list model, each shown with the control's format and precision. The control detaches from
// its model when it is given another one and when it is disposed, so a model may outlive it.

#include <windows.h>

#include <memory>
#include <string>

#include "gui/core/event.h"
#include "gui/core/models.h"
#include "gui/core/reflectmodels.h"
#include "gui/core/widget.h"

namespace gui {

// "invalid for a model of plain texts": members of a plain list of texts.
data::Error ErrMemberOfTexts();

// The text of an item value: a text unchanged; an exact rational number with `precision`
// decimals (halves away from zero; no point for 0 or less); a point in time written by `format`
// as a time layout (data::FormatTimeLayout); anything else, null included, through `format` as a
// pattern whose first conversion (%v, %s, %d ...) becomes the value's text, or the value's text
// alone when `format` has none.
std::string listItemString(const data::Value& value, std::string_view format, int precision);

// The handles of a view's handlers on the four events of its model.
class ModelHandlers {
  public:
    ~ModelHandlers() { Detach(); }
    // Attaches to the model (after letting go of any previous one).
    void Attach(std::shared_ptr<ListModel> model, std::function<void()> reset,
                std::function<void(int)> changed, std::function<void(int, int)> inserted,
                std::function<void(int, int)> removed);
    void Detach();

  private:
    std::shared_ptr<ListModel> model_;
    Subscription reset_, changed_, inserted_, removed_;
};

class ItemListControl : public WidgetBase {
  public:
    void Dispose() override;

    const ModelSource& Model() const { return providedModel_; }
    // The model in use (the caller's, or the reflection list model around the caller's list).
    ListModel* ModelInUse() const { return model_.get(); }
    // Format and precision apply to items inserted afterwards.
    const std::string& Format() const { return format_; }
    void SetFormat(std::string format) { format_ = std::move(format); }
    int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }

    virtual data::Status SetCurrentIndex(int index) = 0;

  protected:
    // The control's messages that insert a string and delete one, with their names for errors.
    struct Messages {
        UINT insert, remove;
        const char *insertName, *removeName;
    };
    ItemListControl(Messages messages, int precision, int currentIndex)
        : messages_(messages), precision_(precision), prevCurIndex_(currentIndex) {}

    // The model to show for `source`: the caller's list model, or a reflection list model around
    // its list, given the members unless the list is one of plain texts.
    static data::Result<std::shared_ptr<ListModel>> modelFor(const ModelSource& source,
                                                             const std::string& bindingMember,
                                                             const std::string& displayMember);
    // Lets go of the model in use and follows `model`; the strings are not rebuilt.
    void followModel(ModelSource source, std::shared_ptr<ListModel> model);
    void detachModel() { handlers_.Detach(); }
    // Stores a binding or display member and hands it to the model in use.
    data::Status setMember(std::string& member, std::string value, bool display);

    virtual data::Status resetItems() = 0;
    std::string itemString(int index) const;
    data::Status insertItemAt(int index);
    data::Status removeItem(int index);
    // The widest item text in pixels with the control's font at `dpi` (0 with no items), -1 when
    // it can't be measured.
    int widestItemText(int dpi) const;

    std::shared_ptr<ListModel> model_;
    ModelSource providedModel_;
    std::string format_;
    mutable int maxItemTextWidth_ = 0;

  private:
    void attachModel();

    Messages messages_;
    ModelHandlers handlers_;

  protected:
    int precision_;
    int prevCurIndex_;
};

}  // namespace gui
