#pragma once
// The list box: a scrolling list of texts with one current item, or with several selected items
// when made with LBS_EXTENDEDSEL. Its items come from a model as the combo box's do (see
// combobox.h); for records the data member names the member path of the shown value. The list
// detaches from its model when it is given another one and when it is disposed.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/combobox.h"
#include "gui/container.h"
#include "gui/models.h"
#include "gui/reflectmodels.h"

namespace gui {

class ListBox : public WidgetBase {
  public:
    ~ListBox() override;
    // A single-selection list.
    static data::Result<ListBox*> New(ContainerBase& parent);
    // LBS_EXTENDEDSEL makes a multi-selection list.
    static data::Result<ListBox*> NewWithStyle(ContainerBase& parent, DWORD style);
    data::Status Create(ContainerBase& parent, DWORD style);
    void Dispose() override;

    const ModelSource& Model() const { return providedModel_; }
    data::Status SetModel(ModelSource model);
    ListModel* ModelInUse() const { return model_.get(); }
    const std::string& DataMember() const { return dataMember_; }
    data::Status SetDataMember(std::string member);
    // Format and precision apply to items inserted afterwards; the precision starts at 0.
    const std::string& Format() const { return format_; }
    void SetFormat(std::string format) { format_ = std::move(format); }
    int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }

    int CurrentIndex() const;
    // Selects an index of 0 or more ("Invalid index or ensure lb is single-selection listbox"
    // beyond the items or in a multi-selection list); a negative index only records -1.
    data::Status SetCurrentIndex(int index);
    // Empty in a single-selection list.
    std::vector<int> SelectedIndexes() const;
    void SetSelectedIndexes(const std::vector<int>& indexes);

    gui::Event& CurrentIndexChanged() { return currentIndexChanged_.Event(); }
    gui::Event& SelectedIndexesChanged() { return selectedIndexesChanged_.Event(); }
    // Return or a double click on an item.
    gui::Event& ItemActivated() { return itemActivated_.Event(); }

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void attachModel();
    data::Status resetItems();
    data::Status insertItemAt(int index);
    data::Status removeItem(int index);
    int calculateMaxItemTextWidth() const;
    std::string itemString(int index) const;

    std::shared_ptr<ListModel> model_;
    ModelSource providedModel_;
    std::string dataMember_, format_;
    int precision_ = 0;
    int prevCurIndex_ = 0;
    ModelHandlers handlers_;
    mutable int maxItemTextWidth_ = 0;
    EventPublisher currentIndexChanged_, selectedIndexesChanged_, itemActivated_;
};

}  // namespace gui
