#include "kestrel/app/SidePaneLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "data/Fields.h"
#include "data/Must.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/BooksKeys.h"
#include "kestrel/app/ControlLabel.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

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

// The smallest heights of a side pane, its view and its comment box in the slender layout, where
// the three panes stand one above the other in the window's height; the comment box keeps room for
// both arrows of its scroll bar, and the view gives way first, so that the caption, the view and
// the comment box all fit the pane.
constexpr int kSlenderPaneMinHeight = 120, kSlenderViewMinHeight = 24,
              kSlenderCommentMinHeight = 36;

// Stacked, the three panes share the window's height: each view asks for less than its own
// smallest height beside the others, so that every pane keeps its whole caption, view and comment
// box.
void GiveWayInStack(gui::WidgetBase& view) {
    SetMinMax(view, {100, kSlenderViewMinHeight}, view.MaxSize());
}

using PaneBuild = std::function<void(gui::ContainerBase&)>;

// A side pane's view that its area builds at once into the pane (into its splitter in the normal
// layout). In the slender layout it gives way in the stack and takes what the pane has beyond its
// caption and comment box.
struct PaneViewNow {
    PaneBuild build;
    bool slender = false;

    data::Status Create(decl::Builder& b) const {
        gui::ContainerBase& parent = *b.Parent();
        build(parent);
        if (!slender || parent.Children()->Items().empty()) return {};
        gui::WidgetBase& view = *parent.Children()->Items().back();
        GiveWayInStack(view);
        SetStretch(view, 1);
        return {};
    }
};

// The place of a side pane's view that waits for the panes to show: `Later` is set to build the
// view into it. No margins: the view fills the place as it would have filled the pane.
struct PaneViewLater {
    decl::WindowFields Window;
    decl::WidgetFields Place;
    decl::Layout Layout;
    PaneBuild Build;
    std::function<void()>* Later = nullptr;
    bool Slender = false;

    static constexpr auto Fields() {
        using T = PaneViewLater;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place),
                          data::Field("Layout", &T::Layout)};
    }
    data::Status Create(decl::Builder& b) const {
        auto made = gui::New<PanePlace>(*b.Parent());
        if (!made) return std::unexpected(made.error());
        PanePlace* place = *made;
        if (auto s = b.InitWidget(*this, *place); !s) return s;
        *Later = [build = Build, slender = Slender, weak = gui::Weak(*place)] {
            PanePlace* shown = weak.Get();
            if (!shown) return;
            build(*shown);
            if (shown->Children()->Items().empty()) return;
            shown->view = shown->Children()->Items().back();
            // A view built later into its place gives way as the place does, or its own smallest
            // height would take the other panes' share.
            if (slender) GiveWayInStack(*shown->view);
        };
        return {};
    }
};

// A pane's view from its area: at once, or with `later`, waiting in a place of its own.
decl::Widget PaneView(PaneBuild build, bool slender, std::function<void()>* later) {
    if (!later) return PaneViewNow{std::move(build), slender};
    return PaneViewLater{
        .Window = {.MinSize = slender ? decl::Size{100, kSlenderViewMinHeight} : decl::Size{},
                   .Name = "View"},
        .Layout = decl::VBox{.MarginsZero = true, .SpacingZero = true},
        .Build = std::move(build),
        .Later = later,
        .Slender = slender};
}

struct PaneSpec {
    const char* name;
    const char* title;
    decl::Size max, min;
    int stretch;
    decl::Size commentMin;
};

// The slots of one pane's widgets in the window's parts.
struct PaneSlots {
    gui::Composite** pane;
    gui::Label** label;
    gui::TextEdit** comment;
};

// One side pane: the title label, the view and the comment box (in the normal layout the view
// above the box in a splitter of their own).
decl::Widget SidePane(const PaneSpec& spec, bool slender, const PaneSlots& slots,
                      decl::Widget view) {
    const std::string commentName = std::string(spec.name) + "Comment";
    std::vector<decl::Widget> children{ControlLabel{
        .AssignTo = slots.label, .Text = spec.title, .TextAlignment = gui::AlignCenter}};
    if (slender) {
        children.push_back(std::move(view));
        // Two lines of comment: the view above takes the rest of the pane.
        children.push_back(decl::TextEdit{.Window = {.MaxSize = {1000, kSlenderCommentMinHeight},
                                                     .MinSize = {100, kSlenderCommentMinHeight},
                                                     .Name = commentName},
                                          .AssignTo = slots.comment,
                                          .VScroll = true});
    } else {
        children.push_back(decl::VSplitter{
            .Window = {.Name = "Splitter"},
            .Children = {std::move(view),
                         decl::TextEdit{.Window = {.MinSize = spec.commentMin, .Name = commentName},
                                        .AssignTo = slots.comment,
                                        .VScroll = true}}});
    }
    // Stacked, the panes share the window's height: margins around each would take the rows of
    // their views.
    return decl::Composite{.Window = {.MaxSize = spec.max, .MinSize = spec.min, .Name = spec.name},
                           .Place = {.StretchFactor = spec.stretch},
                           .Layout = decl::VBox{.MarginsZero = slender},
                           .Children = std::move(children),
                           .AssignTo = slots.pane};
}

}  // namespace

std::vector<decl::Widget> SidePanesDescription(bool slender, bool shown, ProgramContext& context,
                                               SidePaneSlots& slots) {
    MainWindowParts& h = context.window;
    SidePanes& panes = context.panes;
    const ScreenExtent screen = Screensize(50, 0.5, 0);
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
    const auto later = [&h, shown](int pane) { return shown ? nullptr : &h.paneViews[pane]; };
    const PaneBuild views[3] = {
        [&context](gui::ContainerBase& place) {
            context.panes.BuildDirTree(
                place, [&context](std::uint16_t key) { OnBooksKeyUp(context, key); });
        },
        [&panes](gui::ContainerBase& place) { panes.BuildFileTable(place); },
        [&context](gui::ContainerBase& place) {
            context.panes.BuildBookingTable(place, context.navigation);
        },
    };
    const PaneSlots paneSlots[3] = {
        {&slots.panes[0], &h.dirsLabel, &h.dirComment},
        {&slots.panes[1], &h.filesLabel, &h.fileComment},
        {&slots.panes[2], &h.bookingLabel, &h.bookingComment},
    };
    std::vector<decl::Widget> sides;
    for (int pane = 0; pane < 3; ++pane) {
        sides.push_back(SidePane(specs[pane], slender, paneSlots[pane],
                                 PaneView(views[pane], slender, later(pane))));
    }
    if (!slender) return sides;
    return {decl::VSplitter{.Window = {.MinSize = {200, 400}, .Name = "Splitter"},
                            .Place = {.StretchFactor = 2},
                            .Children = std::move(sides),
                            .AssignTo = &h.comSplit}};
}

void SidePanesBuilt(const SidePaneSlots& slots, bool slender, MainWindowParts& h) {
    for (std::size_t pane = 0; pane < slots.panes.size(); ++pane)
        h.com[pane] = slots.panes[pane];
    if (slender && h.comSplit) FixSplitterItems(*h.comSplit, 1, 0);
}

}  // namespace kestrel
