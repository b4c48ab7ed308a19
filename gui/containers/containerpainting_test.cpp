// What a container paints of itself: never its children's pixels, and a splitter's handle at rest
// shows the splitter's background.

#include <windows.h>

#include <functional>
#include <memory>

#include "gui/containers/boxlayout.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabwidget.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout_test.h"
#include "gui/graphics/brush.h"
#include "win/handles.h"

namespace gui {
namespace {

using testing::GuiTest;

constexpr Color kContainer = RGB(200, 10, 30);
constexpr Color kChild = RGB(30, 160, 40);
constexpr Color kSibling = RGB(10, 20, 220);

std::shared_ptr<Brush> FilledWith(Color c) {
    return std::shared_ptr<Brush>(*NewSolidColorBrush(c));
}

// What the window shows at the point of its client area.
COLORREF PixelAt(const WindowBase& window, POINT p) {
    const win::WindowDC dc(window.Handle());
    return ::GetPixel(dc.get(), p.x, p.y);
}

POINT Centre(const WindowBase& window) {
    const Size s = window.ClientBoundsPixels().Size();
    return {s.Width / 2, s.Height / 2};
}

// A plain container that takes part in its parent's layout, its children `margin` pixels from
// its edges, and at least `min` large.
Composite* NewPane(ContainerBase& parent, int margin = 0, Size min = {}) {
    auto* pane = testing::MustNew(Composite::New(parent));
    auto layout = std::make_unique<testing::StackLayout>();
    EXPECT_TRUE(layout->SetMargins({margin, margin, margin, margin}));
    EXPECT_TRUE(pane->SetLayout(std::move(layout)));
    EXPECT_TRUE(pane->SetMinMaxSize(min, {}));
    return pane;
}

// A form whose client area its one child fills, shown and painted once the child is built.
struct PaintedForm {
    FormBase form;
    PaintedForm() {
        EXPECT_TRUE(form.Create());
        auto box = BoxLayout::NewVBoxLayout();
        (void)box->SetMargins({});
        EXPECT_TRUE(form.SetLayout(std::move(box)));
    }
    Composite& Client() { return *form.ClientComposite(); }
    void Show() {
        EXPECT_TRUE(form.SetBoundsPixels({0, 0, 400, 300}));
        form.Show();
        ::RedrawWindow(form.Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

// A container holding a child, and a point of the container that no child covers.
struct Built {
    ContainerBase* container = nullptr;
    WidgetBase* child = nullptr;
    std::function<POINT()> bare;
};

TEST_F(GuiTest, AContainerThatPaintsItselfLeavesItsChildrensPixelsAlone) {
    struct Case {
        const char* name;
        std::function<Built(Composite&)> build;
    };
    const Case cases[] = {
        {"composite",
         [](Composite& client) {
             auto* c = NewPane(client, 20);
             return Built{c, NewPane(*c, 0, {120, 80}), [] { return POINT{5, 5}; }};
         }},
        {"splitter",
         [](Composite& client) {
             auto* s = testing::MustNew(Splitter::NewHSplitter(client));
             // A pane shows while it holds a widget that shows.
             auto* child = NewPane(*s, 30);
             (void)testing::NewBlock(*child);
             (void)testing::NewBlock(*NewPane(*s, 30));
             // The handle lies right of the first pane.
             return Built{s, child, [child] {
                              const Rectangle b = child->BoundsPixels();
                              return POINT{b.X + b.Width + 1, b.Y + b.Height / 2};
                          }};
         }},
        {"tab page",
         [](Composite& client) {
             auto* tabs = testing::MustNew(TabWidget::New(client));
             TabPage* page = testing::MustNew(tabs->AddPage("One"));
             auto layout = std::make_unique<testing::StackLayout>();
             EXPECT_TRUE(layout->SetMargins({20, 20, 20, 20}));
             EXPECT_TRUE(page->SetLayout(std::move(layout)));
             return Built{page, NewPane(*page, 0, {120, 80}), [] { return POINT{5, 5}; }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintedForm t;
        const Built built = c.build(t.Client());
        built.container->SetBackground(FilledWith(kContainer));
        built.child->SetBackground(FilledWith(kChild));
        t.Show();
        ASSERT_EQ(PixelAt(*built.child, Centre(*built.child)), kChild.value);
        ASSERT_EQ(PixelAt(*built.container, built.bare()), kContainer.value);
        // The container alone paints anew, the child is not asked to.
        ::RedrawWindow(built.container->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
        EXPECT_EQ(PixelAt(*built.child, Centre(*built.child)), kChild.value);
        EXPECT_EQ(PixelAt(*built.container, built.bare()), kContainer.value);
    }
}

TEST_F(GuiTest, AWidgetMovedIntoTheHiddenSiblingsPlaceKeepsItsPixels) {
    // What a bar shows when one of its buttons goes and the next widget moves into its place.
    PaintedForm t;
    auto* bar = testing::MustNew(Composite::New(t.Client()));
    ASSERT_TRUE(bar->SetLayout(BoxLayout::NewHBoxLayout()));
    auto* sibling = NewPane(*bar, 0, {60, 40});
    auto* child = NewPane(*bar, 0, {60, 40});
    bar->SetBackground(FilledWith(kContainer));
    sibling->SetBackground(FilledWith(kSibling));
    child->SetBackground(FilledWith(kChild));
    t.Show();
    const Rectangle before = child->BoundsPixels();
    ASSERT_GT(before.Width, 0);
    ASSERT_EQ(PixelAt(*child, Centre(*child)), kChild.value);
    sibling->SetVisible(false);
    ::UpdateWindow(bar->Handle());
    ASSERT_LT(child->BoundsPixels().X, before.X) << "the child moves into the sibling's place";
    const Size size = child->ClientBoundsPixels().Size();
    for (int x : {1, size.Width / 2, size.Width - 2})
        EXPECT_EQ(PixelAt(*child, {x, size.Height / 2}), kChild.value) << "at " << x;
}

}  // namespace
}  // namespace gui
