// Objects that a window disposes together with itself, and the background brush it lets go.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"

namespace gui {
namespace {

using testing::GuiTest;

// Writes its name into a shared log on each Dispose.
struct Logged {
    std::vector<std::string>* log;
    std::string name;
    void Dispose() { log->push_back(name); }
};

class DisposableTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        child = testing::MustNew(Composite::New(*form.ClientComposite()));
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    std::shared_ptr<Logged> Add(WindowBase& w, std::string name) {
        auto d = std::make_shared<Logged>(&log, std::move(name));
        w.AddDisposable(d);
        return d;
    }
    std::vector<std::string> log;
    FormBase form;
    Composite* child = nullptr;
};

TEST_F(DisposableTest, DisposedOnceInOrderAndReleased) {
    std::weak_ptr<Logged> first = Add(*child, "first");
    std::weak_ptr<Logged> second = Add(*child, "second");
    child->AddDisposable(std::shared_ptr<Logged>());  // a null one is ignored
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(first.expired());

    child->Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    // A second Dispose (and the WM_DESTROY of the first) disposes nothing again.
    child->Dispose();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DisposableTest, DisposedWithTheirForm) {
    // The child's window goes with the form's; the WM_DESTROY of each disposes what hangs on it.
    Add(form, "form");
    Add(*child, "child");
    form.Dispose();
    EXPECT_TRUE(child->IsDisposed());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "form");
    EXPECT_EQ(log[1], "child");
}

TEST_F(DisposableTest, DisposedWhenAWindowGoesWithoutDispose) {
    {
        Composite never;  // never created
        Add(never, "unborn");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"unborn"}));
}

TEST_F(DisposableTest, DisposeLetsTheBackgroundBrushGo) {
    std::weak_ptr<Brush> brush;
    std::weak_ptr<Brush> shared;
    {
        std::shared_ptr<Brush> own(*NewSolidColorBrush(RGB(1, 2, 3)));
        std::shared_ptr<Brush> both(*NewSolidColorBrush(RGB(4, 5, 6)));
        brush = own;
        shared = both;
        child->SetBackground(own);
        child->SetBackground(both);  // replaced: the window no longer holds the first
        EXPECT_FALSE(brush.expired());
        form.ClientComposite()->SetBackground(both);
    }
    EXPECT_TRUE(brush.expired());
    child->Dispose();
    // Still the background of a live window.
    ASSERT_FALSE(shared.expired());
    EXPECT_NE(shared.lock()->Handle(), nullptr);
    form.Dispose();
    EXPECT_TRUE(shared.expired());
}

}  // namespace
}  // namespace gui
