// The named properties that windows and forms register for binding.

#include <any>
#include <string>

#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"

namespace gui {
namespace {

using testing::GuiTest;

// A condition switched by hand: setting value alone tells nobody, so a test publishes changed
// afterwards to make a bound property look again.
struct Flag : Condition {
    EventPublisher changed;
    bool value = false;
    gui::Event& Changed() override { return changed.Event(); }
    bool Satisfied() const override { return value; }
};

TEST_F(GuiTest, EveryWindowRegistersEnabledVisibleAndFocused) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* child = testing::MustNew(Composite::New(*form.ClientComposite()));
    // The casts give both windows one pointer type, which the braced list needs. Form and child go
    // through the same checks, as the three properties are expected of every window.
    for (WindowBase* w : {static_cast<WindowBase*>(&form), static_cast<WindowBase*>(child)}) {
        for (const char* name : {"Enabled", "Visible", "Focused"})
            EXPECT_NE(w->Property(name), nullptr) << name;
        EXPECT_EQ(w->Property("NoSuchProperty"), nullptr);
        EXPECT_FALSE(w->Property("Enabled")->ReadOnly());
        EXPECT_FALSE(w->Property("Visible")->ReadOnly());
        EXPECT_TRUE(w->Property("Focused")->ReadOnly());
    }
    form.Dispose();
}

TEST_F(GuiTest, EnabledAndVisiblePropertiesDriveTheWindow) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* child = testing::MustNew(Composite::New(*form.ClientComposite()));
    int enabledChanges = 0;
    child->EnabledChanged().Attach([&] { ++enabledChanges; });
    // Setting the property has to reach the system window as well as the object's own state, and
    // raise EnabledChanged exactly once.
    ASSERT_TRUE(child->Property("Enabled")->Set(false));
    EXPECT_FALSE(child->Enabled());
    EXPECT_FALSE(::IsWindowEnabled(child->Handle()));
    EXPECT_EQ(std::any_cast<bool>(child->Property("Enabled")->Get()), false);
    EXPECT_EQ(enabledChanges, 1);
    ASSERT_TRUE(child->Property("Visible")->Set(false));
    EXPECT_FALSE(child->Visible());
    EXPECT_EQ(std::any_cast<bool>(child->Property("Visible")->Get()), false);
    // Focused is read-only, so Set must report a failure.
    EXPECT_FALSE(child->Property("Focused")->Set(true));
    form.Dispose();
}

// The flag is declared after the form and so destroyed before it. Dispose has to drop the binding
// while the flag still lives, since SetSource was given only its address.
TEST_F(GuiTest, EnabledFollowsItsConditionUntilTheWindowIsDisposed) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* child = testing::MustNew(Composite::New(*form.ClientComposite()));
    Flag flag;
    ASSERT_TRUE(child->Property("Enabled")->SetSource(&flag));
    // Binding applies the condition at once: the flag starts false, so the child is disabled
    // before anything is published.
    EXPECT_FALSE(child->Enabled());
    flag.value = true;
    flag.changed.Publish();
    EXPECT_TRUE(child->Enabled());
    form.Dispose();
    // Unbound, but still registered.
    ASSERT_NE(child->Property("Enabled"), nullptr);
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(child->Property("Enabled")->Source().source));
    // The flag turns false and says so, yet Enabled stays true, which shows that the disposed
    // window no longer follows it.
    flag.value = false;
    flag.changed.Publish();
    EXPECT_TRUE(child->Enabled());
}

TEST_F(GuiTest, TitlePropertySetsTheWindowTextAndNonTextClearsIt) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    int changes = 0;
    form.TitleChanged().Attach([&] { ++changes; });
    // The std::string is spelled out because a bare literal would be held as a const char*, a
    // different type to any_cast.
    ASSERT_TRUE(form.Property("Title")->Set(std::string("Books 2026")));
    EXPECT_EQ(form.Title(), "Books 2026");
    EXPECT_EQ(std::any_cast<std::string>(form.Property("Title")->Get()), "Books 2026");
    // A number is accepted rather than refused, and leaves the title empty. With the text set
    // before, that makes the two changes counted below.
    ASSERT_TRUE(form.Property("Title")->Set(42));
    EXPECT_EQ(form.Title(), "");
    EXPECT_EQ(changes, 2);
    form.Dispose();
}

TEST_F(GuiTest, SetIconGivesTheFormSmallAndBigIconsAndNullTakesThemAway) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    int changes = 0;
    form.IconChanged().Attach([&] { ++changes; });
    // One bitmap of 16 by 16 pixels has to serve for both the small and the big icon.
    auto bitmap = NewBitmap({16, 16});
    ASSERT_TRUE(bitmap);
    std::shared_ptr<Image> image = *bitmap;
    ASSERT_TRUE(form.SetIcon(image));
    EXPECT_EQ(form.Icon(), image);
    EXPECT_NE(form.SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(form.SendMessage(WM_GETICON, ICON_BIG, 0), 0);
    // WM_GETICON answers 0 for a size without an icon, so both handles must be gone, not just the
    // stored image. Setting and clearing count as one change each.
    ASSERT_TRUE(form.SetIcon(nullptr));
    EXPECT_EQ(form.Icon(), nullptr);
    EXPECT_EQ(form.SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(form.SendMessage(WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(changes, 2);
    form.Dispose();
}

TEST_F(GuiTest, IconPropertyTakesImagesAndRefusesOtherTypes) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto bitmap = NewBitmap({16, 16});
    ASSERT_TRUE(bitmap);
    // Held as a pointer to the base Image, because the any_cast below succeeds only for exactly
    // this type.
    std::shared_ptr<Image> image = *bitmap;
    ASSERT_TRUE(form.Property("Icon")->Set(image));
    EXPECT_EQ(std::any_cast<std::shared_ptr<Image>>(form.Property("Icon")->Get()), image);
    // A double is neither an image nor a name. The refusal must leave the icon set before in
    // place.
    auto refused = form.Property("Icon")->Set(3.5);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message(), "invalid type");
    EXPECT_EQ(form.Icon(), image);
    // A name the resource manager does not know is its error; the icon stays.
    EXPECT_FALSE(form.Property("Icon")->Set(std::string("no-such-icon")));
    EXPECT_EQ(form.Icon(), image);
    form.Dispose();
}

}  // namespace
}  // namespace gui
