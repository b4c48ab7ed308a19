// Image views.

#include <optional>
#include <string>

#include "gui/controls/imageview.h"
#include "gui/core/error.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// An image that records where it is drawn and whether it was disposed.
class RecordingImage : public Image {
  public:
    explicit RecordingImage(gui::Size size) : size_(size) {}
    void Dispose() override { ++disposed; }
    gui::Size Size() const override { return size_; }
    // Both draw functions record instead of drawing; the stretched flag tells which of them ran
    // last.
    data::Status draw(HDC hdc, gui::Point location) override {
        at = gui::Rectangle{location.X, location.Y, size_.Width, size_.Height};
        stretched = false;
        // The clip box reflects a clip rectangle the view set before drawing, which lets a test
        // check that the margin was protected.
        RECT clip{};
        ::GetClipBox(hdc, &clip);
        clipBox =
            gui::Rectangle{clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
        return {};
    }
    data::Status drawStretched(HDC hdc, gui::Rectangle bounds) override {
        at = bounds;
        stretched = true;
        RECT clip{};
        ::GetClipBox(hdc, &clip);
        clipBox =
            gui::Rectangle{clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
        return {};
    }
    int disposed = 0;
    // Stays empty until the first draw, which tells "not drawn" from "drawn at the origin".
    std::optional<gui::Rectangle> at;
    gui::Rectangle clipBox;
    bool stretched = false;

  private:
    gui::Size size_;
};

// A form with one view in its client area, painted on demand into memory so that a test needn't
// wait for the window's own paint messages.
struct ViewForm {
    FormBase form;
    ImageView* view = nullptr;
    ViewForm() {
        // ASSERT_TRUE returns from the function on failure, which a constructor can't do in that
        // form, so this is an EXPECT_TRUE.
        EXPECT_TRUE(form.Create());
        view = testing::MustNew(ImageView::New(*form.ClientComposite()));
    }
    // Paints the view into a memory bitmap of its size.
    void Paint() {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        gui::Size s = view->ClientBoundsPixels().Size();
        // A new memory DC holds a 1 x 1 monochrome bitmap, which would clip nearly everything;
        // this one has the view's size, and at least 1 x 1 for an empty view.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, std::max(s.Width, 1), std::max(s.Height, 1));
        // The previous bitmap is kept to be selected again before the cleanup, since a bitmap
        // can't be deleted while a DC still holds it.
        HGDIOBJ old = ::SelectObject(dc, bmp);
        // SendMessage returns after the message is handled, so the recorded values can be read as
        // soon as Paint returns.
        view->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
};

TEST_F(GuiTest, ImageViewPlacesTheImageByMode) {
    // A 100 x 100 margin area inside a margin of 5.
    const int m = 5;
    // The wanted rectangles hold at 96 DPI. Zooming 50 x 20 scales by min(2, 5) = 2 to 100 x 40,
    // with (100 - 40) / 2 = 30 free above. Centring a side of 151 gives (100 - 151) / 2 = -25, as
    // integer division drops the half.
    struct Case {
        const char* name;
        ImageViewMode mode;
        gui::Size image;
        gui::Rectangle want;
    } cases[] = {
        {"zoom wide", ImageViewModeZoom, {200, 100}, {m, m + 25, 100, 50}},
        {"shrink small", ImageViewModeShrink, {50, 20}, {m + 25, m + 40, 50, 20}},
        {"shrink large", ImageViewModeShrink, {200, 100}, {m, m + 25, 100, 50}},
        {"zoom small", ImageViewModeZoom, {50, 20}, {m, m + 30, 100, 40}},
        {"stretch", ImageViewModeStretch, {50, 20}, {m, m, 100, 100}},
        {"ideal", ImageViewModeIdeal, {50, 20}, {m, m, 50, 20}},
        {"corner", ImageViewModeCorner, {150, 150}, {m, m, 150, 150}},
        {"center small", ImageViewModeCenter, {50, 20}, {m + 25, m + 40, 50, 20}},
        {"center large", ImageViewModeCenter, {151, 151}, {m - 25, m - 25, 151, 151}},
    };
    for (const auto& c : cases) {
        ViewForm t;
        ASSERT_TRUE(t.view->SetMargin(m));
        t.view->SetMode(c.mode);
        auto image = std::make_shared<RecordingImage>(c.image);
        ASSERT_TRUE(t.view->SetImage(image, false));
        // 5 + 100 + 5 = 110 per side leaves the area the cases count on. The bounds come last, so
        // no earlier setter can change them.
        ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 100 + 2 * m, 100 + 2 * m}));
        t.Paint();
        // Must stop the test on failure, because the next check dereferences the optional.
        ASSERT_TRUE(image->at) << c.name;
        EXPECT_EQ(*image->at, c.want) << c.name;
        // Every mode draws at a size in 1/96 inch, whatever the DPI.
        EXPECT_TRUE(image->stretched) << c.name;
        // Corner and centre never draw over the margin.
        if (c.mode == ImageViewModeCorner || c.mode == ImageViewModeCenter) {
            EXPECT_EQ(image->clipBox, (gui::Rectangle{m, m, 100, 100})) << c.name;
        }
    }
}

// Painting must return before it asks a missing image for its size.
TEST_F(GuiTest, ImageViewWithoutAnImageDrawsNothing) {
    ViewForm t;
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 50, 50}));
    t.Paint();
    EXPECT_EQ(t.view->Image(), nullptr);
}

TEST_F(GuiTest, ImageViewSizeFollowsTheImageInIdealModeOnly) {
    ViewForm t;
    EXPECT_EQ(t.view->Mode(), ImageViewModeIdeal);
    EXPECT_EQ(t.view->Margin(), 0);
    EXPECT_EQ(t.view->SizeHint(), (gui::Size{100, 100}));
    ASSERT_TRUE(t.view->SetMargin(4));
    ASSERT_TRUE(t.view->SetImage(std::make_shared<RecordingImage>(gui::Size{32, 32}), false));
    EXPECT_EQ(t.view->LayoutFlags(), 0);
    // 32 + 2 * 4 = 40 per side; in ideal mode the minimum is the same, so a layout can't cut the
    // image.
    EXPECT_EQ(t.view->SizeHint(), (gui::Size{40, 40}));
    EXPECT_EQ(t.view->MinSizeHint(), (gui::Size{40, 40}));
    for (ImageViewMode mode : {ImageViewModeCorner, ImageViewModeCenter, ImageViewModeShrink,
                               ImageViewModeZoom, ImageViewModeStretch}) {
        t.view->SetMode(mode);
        // 63 is the six layout flags of the scalable modes combined, one bit each.
        EXPECT_EQ(t.view->LayoutFlags(), 63);
        EXPECT_EQ(t.view->SizeHint(), (gui::Size{100, 100}));
        // 2 * 4 + 1 = 9: outside ideal mode the minimum ignores the image.
        EXPECT_EQ(t.view->MinSizeHint(), (gui::Size{9, 9}));
    }
}

// At its ideal size a new picture of the same size (a document's next page) asks for no layout;
// one of another size does.
TEST_F(GuiTest, ImageViewAtItsIdealSizeLaysOutOnlyForAPictureOfAnotherSize) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = std::make_unique<StackLayout>();
    // The form takes ownership of the layout, so a plain pointer is kept to read its pass counter.
    StackLayout* layout = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    ASSERT_TRUE(form.SetClientSizePixels({400, 300}));
    ImageView* view = testing::MustNew(ImageView::New(*form.ClientComposite()));
    ASSERT_TRUE(view->SetImage(std::make_shared<RecordingImage>(gui::Size{60, 80}), true));
    const gui::Rectangle placed = view->BoundsPixels();
    // The first image changed the hint from 100 x 100 to 60 x 80 and so caused a layout; counting
    // starts after it.
    layout->passes = 0;
    // Also when the view owned the picture it lets go of.
    ASSERT_TRUE(view->SetImage(std::make_shared<RecordingImage>(gui::Size{60, 80}), true));
    ASSERT_TRUE(view->SetImage(std::make_shared<RecordingImage>(gui::Size{60, 80}), false));
    EXPECT_EQ(layout->passes, 0);
    EXPECT_EQ(view->BoundsPixels(), placed);
    ASSERT_TRUE(view->SetImage(std::make_shared<RecordingImage>(gui::Size{60, 90}), false));
    // At least one pass is required, not an exact number, since one request may lead to several.
    EXPECT_GE(layout->passes, 1);
    EXPECT_EQ(view->BoundsPixels().Height, 90);
}

TEST_F(GuiTest, ImageViewDisposesOnlyTheImagesItOwns) {
    ViewForm t;
    int changes = 0;
    t.view->ImageChanged().Attach([&] { ++changes; });
    auto owned = std::make_shared<RecordingImage>(gui::Size{10, 10});
    ASSERT_TRUE(t.view->SetImage(owned, true));
    // Setting the same image again returns early: no second event, and the image isn't disposed
    // while it is still shown.
    ASSERT_TRUE(t.view->SetImage(owned, true));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(owned->disposed, 0);
    auto borrowed = std::make_shared<RecordingImage>(gui::Size{10, 10});
    ASSERT_TRUE(t.view->SetImage(borrowed, false));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(owned->disposed, 1);
    // Clearing the view counts as a change and publishes, but the borrowed image stays undisposed.
    ASSERT_TRUE(t.view->SetImage(nullptr, false));
    EXPECT_EQ(borrowed->disposed, 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(GuiTest, ImageViewProperties) {
    ViewForm t;
    auto image = std::make_shared<RecordingImage>(gui::Size{10, 10});
    // The cast matters: the property compares exact types and wouldn't recognise a pointer to
    // RecordingImage.
    ASSERT_TRUE(t.view->Property("Image")->Set(std::shared_ptr<Image>(image)));
    EXPECT_EQ(t.view->Image(), image);
    // An empty value is refused; it doesn't clear the image.
    auto null = t.view->Property("Image")->Set(PropertyValue());
    ASSERT_FALSE(null);
    EXPECT_EQ(null.error().Message(), ErrInvalidType().Message());
    EXPECT_FALSE(t.view->Property("Image")->Set(std::string("no such picture.png")));
    EXPECT_FALSE(t.view->Property("Image")->Set(31999));
    // The failed sets above ended before SetImage, so the first image is still shown.
    EXPECT_EQ(t.view->Image(), image);
    int margins = 0;
    t.view->MarginChanged().Attach([&] { ++margins; });
    ASSERT_TRUE(t.view->Property("Margin")->Set(7));
    EXPECT_EQ(t.view->Margin(), 7);
    // The text "9" is no integer to this property, so the margin drops from 7 to 0, which is the
    // second change counted below.
    ASSERT_TRUE(t.view->Property("Margin")->Set(std::string("9")));
    EXPECT_EQ(t.view->Margin(), 0);
    EXPECT_EQ(margins, 2);
}

}  // namespace
}  // namespace gui
