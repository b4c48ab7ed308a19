// Shows the standard controls in one window, for a look at the screen: only when KESTREL_SHOT is
// set, and then it keeps the window up for KESTREL_SHOW_SECONDS (default 10) seconds.

#include <string>

#include "gui/bitmap.h"
#include "gui/boxlayout.h"
#include "gui/checkbox.h"
#include "gui/groupbox.h"
#include "gui/imageview.h"
#include "gui/label.h"
#include "gui/progressbar.h"
#include "gui/pushbutton.h"
#include "gui/radiobutton.h"
#include "gui/slider.h"
#include "gui/testing_test.h"
#include "gui/textlabel.h"

namespace gui {
namespace {

using testing::GuiTest;

// A small picture: a blue square with a yellow diagonal.
std::shared_ptr<Image> Picture(int size) {
    RgbaImage raster;
    raster.Width = raster.Height = size;
    // Four bytes per pixel, so a size of 16 takes 16 * 16 * 4 = 1024 bytes; the cast makes the
    // product be computed in size_t.
    raster.Pix.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            auto* p = raster.At(x, y);
            // The diagonal is five pixels wide, as differences from -2 to 2 pass: row 10 has it at
            // x 8 to 12.
            bool line = std::abs(x - y) < 3;
            p[0] = line ? 250 : 40;
            p[1] = line ? 210 : 90;
            p[2] = line ? 30 : 200;
            p[3] = 255;
        }
    }
    return *NewBitmapFromImage(raster);
}

TEST_F(GuiTest, ControlsShow) {
    // With no buffer the call returns the size needed, so the variable only has to exist; its
    // value is not read.
    if (!::GetEnvironmentVariableW(L"KESTREL_SHOT", nullptr, 0)) GTEST_SKIP() << "look only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    ContainerBase& client = *form.ClientComposite();

    auto* title = *Label::New(client);
    ASSERT_TRUE(title->SetText("Standard controls"));
    // The row is one item of the form's vertical layout and lays out its three buttons side by
    // side.
    auto* row = *Composite::New(client);
    ASSERT_TRUE(row->SetLayout(BoxLayout::NewHBoxLayout()));
    auto* ok = *PushButton::New(*row);
    ASSERT_TRUE(ok->SetText("OK"));
    auto* cancel = *PushButton::New(*row);
    ASSERT_TRUE(cancel->SetText("Cancel"));
    auto* pictured = *PushButton::New(*row);
    ASSERT_TRUE(pictured->SetText("Picture"));
    ASSERT_TRUE(pictured->SetImage(Picture(16)));

    auto* two = *CheckBox::New(client);
    ASSERT_TRUE(two->SetText("Checked check box"));
    two->SetChecked(true);
    auto* three = *CheckBox::New(client);
    ASSERT_TRUE(three->SetText("Indeterminate check box"));
    ASSERT_TRUE(three->SetTristate(true));
    three->SetCheckState(CheckIndeterminate);
    for (const char* text : {"First choice", "Second choice"}) {
        auto* radio = *RadioButton::New(client);
        ASSERT_TRUE(radio->SetText(text));
        // The std::string makes this compare characters; two const char pointers would compare
        // addresses.
        if (std::string(text) == "Second choice") radio->SetChecked(true);
    }

    auto* group = *GroupBox::New(client);
    ASSERT_TRUE(group->SetLayout(BoxLayout::NewVBoxLayout()));
    ASSERT_TRUE(group->SetTitle("Checkable group"));
    group->SetCheckable(true);
    // Children go into the group's inner container, not into the group itself.
    auto* inside = *CheckBox::New(*group->AsContainer());
    ASSERT_TRUE(inside->SetText("Inside the group"));
    auto* wrapped = *TextLabel::New(*group->AsContainer());
    ASSERT_TRUE(wrapped->SetText(
        "A text label wraps its words at the width its layout gives it, line after line."));

    auto* bar = *ProgressBar::New(client);
    bar->SetRange(0, 100);
    bar->SetValue(60);
    auto* slider = *Slider::New(client);
    slider->SetRange(0, 10);
    slider->SetValue(3);
    auto* right = *Label::New(client);
    ASSERT_TRUE(right->SetText("Right-aligned label"));
    ASSERT_TRUE(right->SetTextAlignment(AlignFar));
    auto* view = *ImageView::New(client);
    ASSERT_TRUE(view->SetMargin(4));
    ASSERT_TRUE(view->SetImage(Picture(48), true));

    ASSERT_TRUE(form.SetBoundsPixels({20, 20, 420, 600}));
    form.Show();
    ::SetFocus(ok->Handle());
    // The default is in place before the lookup, for when the variable is not set. The buffer
    // takes up to seven digits, and stoul throws on text that does not begin with a number.
    wchar_t seconds[8] = L"10";
    ::GetEnvironmentVariableW(L"KESTREL_SHOW_SECONDS", seconds, 8);
    // 1000ull keeps the product in 64 bits, since unsigned long has 32 on Windows.
    ULONGLONG end = ::GetTickCount64() + 1000ull * std::stoul(seconds);
    MSG msg;
    // Only the time ends this loop. Each round empties the message queue so that the window paints
    // and reacts, then sleeps 50 ms to leave the processor idle.
    while (::GetTickCount64() < end) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(50);
    }
}

}  // namespace
}  // namespace gui
