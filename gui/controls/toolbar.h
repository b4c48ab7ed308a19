#pragma once
// The tool bar: a Win32 tool bar control whose buttons are the visible actions of its action
// list, in list order, with their images, captions, check and enabled states and drop-down menus.

#include <memory>

#include "gui/core/actionlist.h"
#include "gui/core/widget.h"
#include "gui/graphics/imagelist.h"

namespace gui {

enum ToolBarButtonStyle : int {
    ToolBarButtonImageOnly = 0,
    ToolBarButtonTextOnly = 1,
    ToolBarButtonImageBeforeText = 2,
    ToolBarButtonImageAboveText = 3,
};

class ToolBar : public WidgetBase, public ActionItemsView {
  public:
    ToolBar() = default;
    ~ToolBar() override;
    data::Status Create(WindowBase& parent, Orientation orientation = Orientation::Horizontal,
                        ToolBarButtonStyle buttonStyle = ToolBarButtonImageOnly);

    ImageList* imageList() const { return imageList_.get(); }
    void SetImageList(std::unique_ptr<ImageList> list);
    ToolBarButtonStyle ButtonStyle() const { return buttonStyle_; }
    int DefaultButtonWidth() const { return defaultButtonWidth_; }
    data::Status SetDefaultButtonWidth(int width);
    int MaxTextRows() const { return maxTextRows_; }
    data::Status SetMaxTextRows(int n);
    gui::Orientation Orientation() const;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override;
    gui::Size MinSizeHint() const override { return SizeHint(); }
    void applyFont(gui::Font* font) override;
    void ApplyDPI(int dpi) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    data::Status onActionChanged(Action& action) override;

    // The text of an action's button: for image-only buttons with a shortcut "Save (Ctrl+S)",
    // which the control shows as tool tip; otherwise the caption, else the action's tool tip.
    std::string buttonText(const Action& action) const;

  private:
    struct Button {
        BYTE state = 0, style = 0;
        int image = -1;
        std::wstring text;
    };
    data::Result<Button> initButtonForAction(Action& action);
    data::Status insertAction(Action& action, bool visibleChanged) override;
    data::Status removeAction(Action& action, bool visibleChanged) override;
    data::Status applyDefaultButtonWidth();

    std::unique_ptr<ImageList> imageList_;
    int defaultButtonWidth_ = 0;
    int maxTextRows_ = 0;
    ToolBarButtonStyle buttonStyle_ = ToolBarButtonImageOnly;
};

}  // namespace gui
