#pragma once
// The list box: a scrolling list of texts with one current item, or with several selected items
// when made with LBS_EXTENDEDSEL. Its items come from a model as the combo box's do (see
// combobox.h); for records the data member names the member path of the shown value. The list
// detaches from its model when it is given another one and when it is disposed.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/controls/itemlistcontrol.h"
#include "gui/core/container.h"

namespace gui {

class ListBox : public ItemListControl {
  public:
    ListBox()
        : ItemListControl({LB_INSERTSTRING, LB_DELETESTRING, "LB_INSERTSTRING", "LB_DELETESTRING"},
                          /*precision=*/0, /*currentIndex=*/0) {}
    ~ListBox() override;
    // A single-selection list.
    static data::Result<ListBox*> New(ContainerBase& parent);
    // LBS_EXTENDEDSEL makes a multi-selection list.
    static data::Result<ListBox*> NewWithStyle(ContainerBase& parent, DWORD style);
    data::Status Create(ContainerBase& parent, DWORD style);

    data::Status SetModel(ModelSource model);
    const std::string& DataMember() const { return dataMember_; }
    data::Status SetDataMember(std::string member);
    // The precision starts at 0.

    int CurrentIndex() const;
    // Selects an index of 0 or more ("Invalid index or ensure lb is single-selection listbox"
    // beyond the items or in a multi-selection list); a negative index only records -1.
    data::Status SetCurrentIndex(int index) override;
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
    data::Status resetItems() override;
    int calculateMaxItemTextWidth() const;

    std::string dataMember_;
    EventPublisher currentIndexChanged_, selectedIndexesChanged_, itemActivated_;
};

}  // namespace gui
