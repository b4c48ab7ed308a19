#include "kestrel/app/SidePaneLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "data/Must.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/splitter.h"
#include "gui/controls/label.h"
#include "gui/controls/textedit.h"
#include "kestrel/app/BooksKeys.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"

namespace kestrel {
namespace {

using gui::Orientation;

// The place of a side pane's view while the panes are hidden: the view is built into it when they
// first show (BuildPaneViews). It is left out of the saved layout's paths, so that the view keeps
// the state it would have had built at once.
class PanePlace : public gui::Composite {
  public:
    bool LeftOutOfStatePaths() const override { return true; }
    // Once built, the view's sizes and growth are the place's: the pane shares the splitter as
    // it would have with the view in it at once.
    gui::LayoutFlags LayoutFlags() const override {
        return view ? view->LayoutFlags() : gui::Composite::LayoutFlags();
    }
    gui::Size MinSizeHint() const override {
        return view ? view->MinSizeHint() : gui::Composite::MinSizeHint();
    }
    gui::Size SizeHint() const override {
        return view ? view->SizeHint() : gui::Composite::SizeHint();
    }

    gui::WidgetBase* view = nullptr;  // the view built into it, which it owns
};

// A pane's view from its area, or an empty stand-in of the same place. With `later`, the view
// waits in a place of its own and `later` builds it.
void AddPaneView(gui::ContainerBase& parent, const std::function<void(gui::ContainerBase&)>& hook,
                 std::string name, std::function<void()>* later) {
    if (hook && later) {
        PanePlace* place = data::Must(gui::New<PanePlace>(parent));
        place->SetName(std::move(name));
        // No margins: the view fills the place as it would have filled the pane.
        gui::BoxLayout& layout = SetBoxLayout(*place, Orientation::Vertical, Box::Tight);
        data::Must(layout.SetMargins({0, 0, 0, 0}));
        data::Must(layout.SetSpacing(0));
        SetStretch(*place, 1);
        *later = [hook, weak = gui::Weak(*place)] {
            PanePlace* shown = weak.Get();
            if (!shown) return;
            hook(*shown);
            if (!shown->Children()->Items().empty())
                shown->view = shown->Children()->Items().back();
        };
        return;
    }
    if (hook) {
        hook(parent);
        return;
    }
    SetStretch(*NewEmptyView(parent, std::move(name)), 1);
}

// The smallest heights of a side pane, its view and its comment box in the slender layout, where
// the three panes stand one above the other in the window's height; the comment box keeps room for
// both arrows of its scroll bar, and the view gives way first, so that the caption, the view and
// the comment box all fit the pane.
constexpr int kSlenderPaneMinHeight = 120, kSlenderViewMinHeight = 24,
              kSlenderCommentMinHeight = 36;

struct PaneSpec {
    const char* name;
    const char* title;
    gui::Size max, min;
    int stretch;
    gui::Size commentMin;
};

// One side pane: the title label, the view and the comment box (in the normal layout the view
// above the box in a splitter of their own).
gui::Composite* AddSidePane(gui::ContainerBase& parent, const PaneSpec& spec, bool slender,
                            gui::Label*& label, gui::TextEdit*& comment,
                            const std::function<void(gui::ContainerBase&)>& view,
                            std::function<void()>* later) {
    gui::Composite* pane = NewComposite(parent, spec.name, Orientation::Vertical);
    if (slender) {
        // Stacked, the panes share the window's height: margins around each would take the rows
        // of their views.
        if (auto* box = dynamic_cast<gui::BoxLayout*>(pane->Layout()))
            data::Must(box->SetMargins({0, 0, 0, 0}));
    }
    SetMinMax(*pane, spec.min, spec.max);
    SetStretch(*pane, spec.stretch);
    label = NewTitleLabel(*pane, spec.title);
    std::string commentName = std::string(spec.name) + "Comment";
    if (slender) {
        AddPaneView(*pane, view, "View", later);
        // Stacked, the three panes share the window's height: each view asks for less than its
        // own smallest height beside the others, so that every pane keeps its whole caption,
        // view and comment box.
        if (gui::WidgetBase* shown = pane->Children()->Items().back()) {
            SetMinMax(*shown, {100, kSlenderViewMinHeight}, shown->MaxSize());
            // The view takes what the pane has beyond its caption and comment box.
            SetStretch(*shown, 1);
            // A view built later into its place gives way as the place does, or its own smallest
            // height would take the other panes' share.
            auto* place = dynamic_cast<PanePlace*>(shown);
            if (place && later && *later) {
                *later = [build = std::move(*later), weak = gui::Weak(*place)] {
                    build();
                    PanePlace* built = weak.Get();
                    if (!built || built->Children()->Items().empty()) return;
                    gui::WidgetBase& view = *built->Children()->Items().back();
                    SetMinMax(view, {100, kSlenderViewMinHeight}, view.MaxSize());
                };
            }
        }
        // Two lines of comment: the view above takes the rest of the pane.
        comment = NewCommentBox(*pane, commentName, {100, kSlenderCommentMinHeight});
        SetMinMax(*comment, {100, kSlenderCommentMinHeight}, {1000, kSlenderCommentMinHeight});
    } else {
        gui::Splitter* split = NewSplitter(*pane, "Splitter", Orientation::Vertical);
        SetStretch(*split, 1);
        AddPaneView(*split, view, "View", later);
        comment = NewCommentBox(*split, commentName, spec.commentMin);
    }
    return pane;
}

}  // namespace

// The side panes; hidden at the start, their views wait until they first show (their trees and
// tables cost the start more than the rest of the window).
void AddSidePanes(gui::ContainerBase& parent, bool slender, bool shown, ProgramContext& context) {
    MainWindowParts& h = context.window;
    SidePanes& panes = context.panes;
    ScreenExtent screen = Screensize(50, 0.5, 0);
    const PaneSpec normal[3] = {
        {"Dirs", "Directories", {400, 4096}, {100, 400}, 1, {100, 100}},
        {"Files", "Files", {600, 4096}, {150, 400}, 2, {150, 100}},
        {"Bookings", "Bookings", {600, 4096}, {150, 400}, 2, {150, 100}},
    };
    const PaneSpec slim[3] = {
        // Alike, so that the folder tree above keeps as many rows as the tables below.
        {"Dirs", "Directories", {2048, 4096}, {200, kSlenderPaneMinHeight}, 2, {}},
        {"Files", "Files", {2048, 4096}, {200, kSlenderPaneMinHeight}, 2, {}},
        {"Bookings",
         "Bookings",
         {screen.width, screen.height},
         {200, kSlenderPaneMinHeight},
         2,
         {}},
    };
    const PaneSpec* specs = slender ? slim : normal;
    gui::ContainerBase* holder = &parent;
    if (slender) {
        h.comSplit = NewSplitter(parent, "Splitter", Orientation::Vertical);
        SetMinMax(*h.comSplit, {200, 400});
        SetStretch(*h.comSplit, 2);
        holder = h.comSplit;
    }
    const auto later = [&h, shown](int pane) { return shown ? nullptr : &h.paneViews[pane]; };
    h.com[0] = AddSidePane(
        *holder, specs[0], slender, h.dirsLabel, h.dirComment,
        [&context](gui::ContainerBase& place) {
            context.panes.BuildDirTree(
                place, [&context](std::uint16_t key) { OnBooksKeyUp(context, key); });
        },
        later(0));
    h.com[1] = AddSidePane(
        *holder, specs[1], slender, h.filesLabel, h.fileComment,
        [&panes](gui::ContainerBase& place) { panes.BuildFileTable(place); }, later(1));
    h.com[2] = AddSidePane(
        *holder, specs[2], slender, h.bookingLabel, h.bookingComment,
        [&context](gui::ContainerBase& place) {
            context.panes.BuildBookingTable(place, context.navigation);
        },
        later(2));
    if (slender) {
        FixSplitterItems(*h.comSplit, 1, 0);
    }
}

}  // namespace kestrel
