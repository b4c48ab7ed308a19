#include "gui/containers/groupbox.h"

#include <functional>
#include <string>

#include "gui/containers/boxlayout.h"
#include "gui/core/property.h"
#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

struct GroupForm {
    FormBase form;
    GroupBox* box = nullptr;
    GroupForm() {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
        box = testing::MustNew(GroupBox::New(*form.ClientComposite()));
    }
};

TEST_F(GuiTest, UncheckedGroupBoxDisablesItsContentButNotItsCheckBox) {
    GroupForm t;
    ASSERT_TRUE(t.box->SetLayout(BoxLayout::NewVBoxLayout()));
    auto* child = NewBlock(*t.box->AsContainer());
    ASSERT_TRUE(t.box->SetTitle("Options"));
    t.box->SetCheckable(true);
    int changes = 0;
    t.box->CheckedChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(t.box->Checked());
    t.box->SetChecked(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(::IsWindowEnabled(child->Handle()));
    EXPECT_FALSE(::IsWindowEnabled(t.box->FrameHandle()));
    EXPECT_TRUE(::IsWindowEnabled(t.box->CheckBoxHandle()));
    t.box->SetChecked(true);
    EXPECT_TRUE(::IsWindowEnabled(child->Handle()));
    EXPECT_EQ(changes, 2);
    // A click on the check box does the same.
    ::SendMessageW(t.box->CheckBoxHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(t.box->Checked());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(::IsWindowEnabled(child->Handle()));
    EXPECT_TRUE(::IsWindowEnabled(t.box->CheckBoxHandle()));
    // Disabling the whole group box disables the check box too.
    t.box->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(t.box->CheckBoxHandle()));
}

TEST_F(GuiTest, GroupBoxTitleMovesBetweenFrameAndCheckBox) {
    GroupForm t;
    int published = 0;
    t.box->TitleChanged().Attach([&] { ++published; });
    ASSERT_TRUE(t.box->SetTitle("Address"));
    EXPECT_EQ(WindowText(t.box->FrameHandle()), "Address");
    t.box->SetCheckable(true);
    EXPECT_TRUE(t.box->Checkable());
    EXPECT_EQ(WindowText(t.box->FrameHandle()), "");
    EXPECT_EQ(WindowText(t.box->CheckBoxHandle()), "Address");
    t.box->SetCheckable(false);
    EXPECT_EQ(WindowText(t.box->FrameHandle()), "Address");
    EXPECT_EQ(t.box->Title(), "Address");
    EXPECT_EQ(published, 0);
}

// A box that is never checkable makes no check box window: the frame and the composite only. It
// counts as checked; made checkable or unchecked, it has its check box.
TEST_F(GuiTest, GroupBoxMakesItsCheckBoxWhenFirstNeeded) {
    auto windows = [](const GroupBox& box) {
        int count = 0;
        for (HWND w = ::GetWindow(box.Handle(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            ++count;
        return count;
    };
    struct Case {
        const char* step;
        std::function<void(GroupBox&)> make;
        int windows;
        bool checked;
    } cases[] = {
        {"titled", [](GroupBox& b) { ASSERT_TRUE(b.SetTitle("Sound")); }, 2, true},
        {"not checkable", [](GroupBox& b) { b.SetCheckable(false); }, 2, true},
        {"checked", [](GroupBox& b) { b.SetChecked(true); }, 2, true},
        {"unchecked", [](GroupBox& b) { b.SetChecked(false); }, 3, false},
        {"checkable", [](GroupBox& b) { b.SetCheckable(true); }, 3, true},
    };
    for (const Case& c : cases) {
        GroupForm t;
        ASSERT_TRUE(t.box->SetLayout(BoxLayout::NewVBoxLayout()));
        c.make(*t.box);
        EXPECT_EQ(windows(*t.box), c.windows) << c.step;
        EXPECT_EQ(t.box->Checked(), c.checked) << c.step;
        EXPECT_EQ(t.box->CheckBoxHandle() != nullptr, c.windows == 3) << c.step;
    }
}

TEST_F(GuiTest, GroupBoxSizesAroundItsContent) {
    GroupForm t;
    // Without a layout: 2 wider and one header higher than nothing.
    EXPECT_EQ(t.box->MinSizeHint(), (Size{2, t.box->HeaderHeight()}));
    EXPECT_EQ(t.box->LayoutFlags(), 0);
    auto inner = BoxLayout::NewVBoxLayout();
    ASSERT_TRUE(inner->SetMargins({}));
    ASSERT_TRUE(t.box->SetLayout(std::move(inner)));
    auto* child = NewBlock(*t.box->AsContainer(), {80, 40});
    EXPECT_EQ(t.box->MinSizeHint(), (Size{82, 40 + t.box->HeaderHeight()}));
    ASSERT_TRUE(t.form.SetClientSizePixels({300, 200}));
    // The composite sits below the title; the child fills it. Regression: the frame stood a
    // quarter of the header above the box, so the top of every title was cut off.
    EXPECT_EQ(Placed(*t.box->InnerComposite()).Y, t.box->HeaderHeight());
    EXPECT_EQ(Placed(*child).Width, Placed(*t.box->InnerComposite()).Width);
    RECT frame;
    ::GetWindowRect(t.box->FrameHandle(), &frame);
    RECT outer;
    ::GetWindowRect(t.box->Handle(), &outer);
    EXPECT_EQ(frame.top, outer.top);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, GroupBoxTitleCheckBoxIsACheckBoxWidget) {
    GroupForm t;
    CheckBox* box = t.box->TitleCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Handle(), t.box->CheckBoxHandle());
    // The check box lives in the box's outer window, not among the box's children.
    EXPECT_EQ(::GetParent(box->Handle()), t.box->Handle());
    EXPECT_EQ(t.box->Children()->Len(), 0);
    EXPECT_TRUE(box->Checked());
    ASSERT_TRUE(t.box->SetTitle("Delivery"));
    t.box->SetCheckable(true);
    EXPECT_EQ(box->Text(), "Delivery");
    EXPECT_EQ(t.box->MinSizeHint().Height, box->MinSizeHint().Height + t.box->HeaderHeight());
}

TEST_F(GuiTest, GroupBoxTitleAndCheckedProperties) {
    GroupForm t;
    ASSERT_TRUE(t.box->SetLayout(BoxLayout::NewVBoxLayout()));
    auto* child = NewBlock(*t.box->AsContainer());
    t.box->SetCheckable(true);
    int titles = 0, checks = 0;
    t.box->Property("Title")->Changed().Attach([&] { ++titles; });
    t.box->Property("Checked")->Changed().Attach([&] { ++checks; });
    ASSERT_TRUE(t.box->Property("Title")->Set(std::string("Payment")));
    EXPECT_EQ(t.box->Title(), "Payment");
    EXPECT_EQ(std::any_cast<std::string>(t.box->Property("Title")->Get()), "Payment");
    ASSERT_TRUE(t.box->Property("Checked")->Set(false));
    EXPECT_FALSE(t.box->Checked());
    EXPECT_FALSE(std::any_cast<bool>(t.box->Property("Checked")->Get()));
    EXPECT_FALSE(::IsWindowEnabled(child->Handle()));
    EXPECT_EQ(checks, 1);
    // The title changed event follows the outer window's text only.
    EXPECT_EQ(titles, 0);
    ASSERT_TRUE(t.box->SetText("outer"));
    EXPECT_EQ(titles, 1);
    // A click on the title check box: the property tells it too.
    ::SendMessageW(t.box->CheckBoxHandle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(t.box->Checked());
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(::IsWindowEnabled(child->Handle()));
}

}  // namespace
}  // namespace gui
