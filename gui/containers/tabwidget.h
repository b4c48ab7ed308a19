#pragma once
// Shows one of several pages behind a row of tabs. The pages live in a TabPageList whose changes
// the tab widget mirrors in the Win32 tab control; only the current page is shown. The current
// page index is published on change and kept in the GUI settings file. The strip of tabs is
// painted double-buffered, the space beside the tabs in the parent's background and the current
// tab in its page's background.

#include <memory>
#include <vector>

#include "gui/containers/tabpage.h"
#include "gui/containers/tabpagelist.h"
#include "gui/core/container.h"
#include "gui/core/keypreviewer.h"
#include "gui/core/widgetlayout.h"
#include "gui/graphics/imagelist.h"

namespace gui {

class TabWidget : public WidgetBase,
                  public TabPageListObserver,
                  public HeightForWidther,
                  public KeyPreviewer {
  public:
    // Turns to the next page, or with `back` the previous one, wrapping around at either end.
    bool PreviewPageSwitch(bool back) override;
    // Registers the "HasCurrentPage" and "CurrentIndex" properties.
    TabWidget();
    ~TabWidget() override;
    static data::Result<TabWidget*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    // The tab widget keeps the pages made for it alive; they may still move to another one.
    TabPage* Adopt(std::unique_ptr<TabPage> page);
    // Makes a page with a title, owned by this tab widget, and appends it.
    data::Result<TabPage*> AddPage(std::string title);

    TabPageList* Pages() { return &pages_; }
    int PageCount() const { return pages_.Len(); }
    int CurrentIndex() const { return currentIndex_; }
    // Fails with "invalid index" outside the pages.
    data::Status SetCurrentIndex(int index);
    gui::Event& CurrentIndexChanged() { return currentIndexChanged_.Event(); }
    HWND TabHandle() const { return hWndTab_; }
    // The images of the tabs; null until a page with an image is shown.
    gui::ImageList* ImageList() const { return imageList_.get(); }

    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    // The current index, then the pages' persistable children.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override { return {100, 100}; }
    int HeightForWidth(int width) override;
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    // Makes the image list anew for the DPI and rewrites every tab.
    void ApplyDPI(int dpi) override;
    void Dispose() override;
    std::vector<ContainerBase*> innerContainers() override;
    void innerLayoutRequested(WidgetBase& inner, bool reset) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Rewrites a page's tab.
    data::Status onPageChanged(TabPage& page);

    data::Status onInsertingPage(int index, TabPage& page) override;
    data::Status onInsertedPage(int index, TabPage& page) override;
    data::Status onRemovingPage(int index, TabPage& page) override;
    data::Status onRemovedPage(int index, TabPage& page) override;
    data::Status onClearingPages(const std::vector<TabPage*>& pages) override;
    data::Status onClearedPages(const std::vector<TabPage*>& pages) override;

  private:
    friend LRESULT CALLBACK tabWidgetTabWndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT tabWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Paints the strip into a bitmap and copies it to hdc; false when a step failed.
    bool paintTabs(HWND hwnd, HDC hdc);
    // The index of the page's image in the image list, adding it on first use; -1 for none.
    int imageIndex(TabPage& page);
    void setImageList(std::unique_ptr<gui::ImageList> list, int dpi);
    void onSelChange();
    data::Status resizePages();
    // What the tab control adds around a page (the strip of tabs and the borders), as
    // resizePages places the pages; it does not depend on whether the pages have been placed yet.
    gui::Size pageChrome() const;
    data::Status removePage(TabPage& page);

    HWND hWndTab_ = nullptr;
    WNDPROC tabOrigWndProc_ = nullptr;
    std::unique_ptr<gui::ImageList> imageList_;
    int imageListDPI_ = 0;  // the DPI the images of the list are made for
    // Declared before the list so that the list goes first.
    std::vector<std::unique_ptr<TabPage>> owned_;
    TabPageList pages_;
    int currentIndex_ = -1;
    bool persistent_ = true;
    EventPublisher currentIndexChanged_;
};

}  // namespace gui
