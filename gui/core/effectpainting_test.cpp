// Graphics effects painted by containers around their children, and the first field focused when a
// form shows.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A plain edit control as a widget, with its read-only flag and text selection.
class SelectableTestEdit : public WidgetBase, public ReadOnlyer, public TextSelecter {
  public:
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                          WS_EX_CLIENTEDGE);
    }
    bool ReadOnly() const override { return readOnly; }
    void SetTextSelection(int start, int end) override {
        ::SendMessageW(Handle(), EM_SETSEL, start, end);
    }
    // The return value of EM_GETSEL packs the two positions into 16 bits each, so they are read
    // through the two pointers instead. Equal numbers mean a caret without a selection.
    std::pair<int, int> Selection() const {
        DWORD start = 0, end = 0;
        ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    bool readOnly = false;
};

// Records the widgets it was drawn around; fails when asked to.
class RecordingEffect : public WidgetGraphicsEffect {
  public:
    // The widget is recorded before the failure is reported, so a test can tell an effect that
    // failed from one that was never called.
    data::Status Draw(WidgetBase& widget, Canvas&) override {
        drawn.push_back(&widget);
        if (fail) return data::Fail("effect broke");
        return {};
    }
    std::vector<WidgetBase*> drawn;
    bool fail = false;
};

// A shown and activated form with `count` edits stacked in its client composite. The pointers in
// `edits` are not owned here, and each test disposes of the form itself once its checks are done.
struct EffectsForm {
    std::unique_ptr<FormBase> form = std::make_unique<FormBase>();
    std::vector<SelectableTestEdit*> edits;

    explicit EffectsForm(int count) {
        EXPECT_TRUE(form->Create());
        EXPECT_TRUE(form->SetLayout(std::make_unique<StackLayout>()));
        for (int i = 0; i < count; ++i) {
            auto edit = New<SelectableTestEdit>(*form->ClientComposite());
            EXPECT_TRUE(edit);
            edits.push_back(*edit);
        }
        // Bounds are set and the form is shown before a test paints, because UpdateWindow paints
        // only a visible window with an area to update.
        EXPECT_TRUE(form->SetBoundsPixels({100, 80, 400, 300}));
        form->Show();
        EXPECT_TRUE(form->Activate());
    }
    void Paint() {
        ::InvalidateRect(form->ClientComposite()->Handle(), nullptr, TRUE);
        ::UpdateWindow(form->ClientComposite()->Handle());
    }
};

// Restores the process-wide effects after a test.
struct ScopedEffects {
    // The initialisers read the globals on construction, so a test declares this before it assigns
    // its own effect. Declared before the form too, it is destroyed after it.
    std::shared_ptr<WidgetGraphicsEffect> focus = FocusEffect, interaction = InteractionEffect;
    ~ScopedEffects() {
        FocusEffect = focus;
        InteractionEffect = interaction;
    }
};

// Gives up silently after `rounds` turns of at least a millisecond each, so 2000 rounds take two
// seconds or more. The caller must check the condition again afterwards. A `done` that stays false
// simply pumps for all the rounds.
void PumpUntil(const std::function<bool()>& done, int rounds = 2000) {
    for (int i = 0; i < rounds && !done(); ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Draining the queue directly also runs work for which no wake message has been posted.
        detail::RunSynchronized();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(GuiTest, InteractionEffectSkipsReadOnlyDisabledAndHiddenChildren) {
    ScopedEffects scoped;
    // One object serves as the process-wide interaction effect and as the effect added to each
    // edit.
    auto interaction = std::make_shared<RecordingEffect>();
    InteractionEffect = interaction;
    EffectsForm f(4);
    for (auto* e : f.edits)
        ASSERT_TRUE(e->GraphicsEffects().Add(interaction));
    f.edits[1]->readOnly = true;
    ::EnableWindow(f.edits[2]->Handle(), FALSE);
    ::ShowWindow(f.edits[3]->Handle(), SW_HIDE);
    f.Paint();
    // Edit 1 is read-only, edit 2 disabled and edit 3 hidden, which leaves edit 0, drawn once for
    // the one paint.
    EXPECT_EQ(interaction->drawn, std::vector<WidgetBase*>{f.edits[0]});
    f.form->Dispose();
}

TEST_F(GuiTest, OtherEffectsAreDrawnAroundEveryChildInOrder) {
    auto shadow = std::make_shared<RecordingEffect>();
    EffectsForm f(2);
    ::EnableWindow(f.edits[1]->Handle(), FALSE);
    for (auto* e : f.edits)
        ASSERT_TRUE(e->GraphicsEffects().Add(shadow));
    // Added a second time on purpose: the expected list holds edit 0 twice, then edit 1 although
    // it is disabled, since this effect is neither of the process-wide ones.
    ASSERT_TRUE(f.edits[0]->GraphicsEffects().Add(shadow));
    f.Paint();
    EXPECT_EQ(shadow->drawn, (std::vector<WidgetBase*>{f.edits[0], f.edits[0], f.edits[1]}));
    f.form->Dispose();
}

TEST_F(GuiTest, FocusEffectIsDrawnOnlyAroundTheFocusedChild) {
    ScopedEffects scoped;
    auto focus = std::make_shared<RecordingEffect>();
    FocusEffect = focus;
    EffectsForm f(2);
    for (auto* e : f.edits)
        ASSERT_TRUE(e->GraphicsEffects().Add(focus));
    ASSERT_TRUE(f.edits[1]->SetFocus());
    // Showing the form and moving the focus may have painted already, and only the next paint is
    // to be counted.
    focus->drawn.clear();
    f.Paint();
    EXPECT_EQ(focus->drawn, std::vector<WidgetBase*>{f.edits[1]});
    f.form->Dispose();
}

TEST_F(GuiTest, FailingEffectIsLoggedAndPaintingGoesOn) {
    auto broken = std::make_shared<RecordingEffect>();
    broken->fail = true;
    EffectsForm f(1);
    data::LogCapture log;
    ASSERT_TRUE(f.edits[0]->GraphicsEffects().Add(broken));
    f.Paint();
    EXPECT_FALSE(broken->drawn.empty());
    EXPECT_TRUE(log.Contains("paint effects: effect broke"));
    // The failure goes to the log alone. A kept error would be raised later out of the form's main
    // loop.
    EXPECT_FALSE(detail::HasKeptErrors());
    // The window still works: it paints again.
    broken->drawn.clear();
    f.Paint();
    EXPECT_FALSE(broken->drawn.empty());
    f.form->Dispose();
}

TEST_F(GuiTest, FirstFieldLosesTheSelectionFocusingMade) {
    EffectsForm f(2);
    ASSERT_TRUE(f.edits[0]->SetText("hello"));
    ::SendMessageW(f.edits[0]->Handle(), EM_SETSEL, 0, -1);
    f.form->ClientComposite()->focusFirstCandidateDescendant();
    EXPECT_TRUE(f.edits[0]->Focused());
    // The selection is removed by work queued for later, not within the focusing call, so the test
    // has to pump before it looks.
    PumpUntil([&] { return f.edits[0]->Selection().first == f.edits[0]->Selection().second; });
    auto [start, end] = f.edits[0]->Selection();
    EXPECT_EQ(start, end);
    f.form->Dispose();
}

TEST_F(GuiTest, FirstFieldThatLostTheFocusKeepsItsSelection) {
    EffectsForm f(2);
    ASSERT_TRUE(f.edits[0]->SetText("hello"));
    f.form->ClientComposite()->focusFirstCandidateDescendant();
    // The focus moves on before the queued removal has run, which is the case under test.
    ASSERT_TRUE(f.edits[1]->SetFocus());
    ::SendMessageW(f.edits[0]->Handle(), EM_SETSEL, 0, -1);
    // The removal is queued for the GUI thread; give it every chance to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PumpUntil([] { return false; }, 50);
    // "hello" has five characters, so selecting everything gives 0 to 5, and the late removal must
    // leave that alone.
    EXPECT_EQ(f.edits[0]->Selection(), (std::pair<int, int>{0, 5}));
    f.form->Dispose();
}

TEST_F(GuiTest, FirstFocusOfAGoneFormDoesNothing) {
    {
        // The inner block destroys the form while the work its focusing queued is still waiting.
        // The pumping below then runs that queue with the target gone.
        EffectsForm f(1);
        ASSERT_TRUE(f.edits[0]->SetText("hello"));
        f.form->ClientComposite()->focusFirstCandidateDescendant();
        f.form->Dispose();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(detail::HasKeptErrors());
}

TEST_F(GuiTest, ContainerWithoutFocusableChildFocusesNothing) {
    EffectsForm f(1);
    ::EnableWindow(f.edits[0]->Handle(), FALSE);
    // Compared with the earlier focus rather than with null, since the activated form may hold the
    // focus itself.
    HWND before = ::GetFocus();
    f.form->ClientComposite()->focusFirstCandidateDescendant();
    EXPECT_EQ(::GetFocus(), before);
    f.form->Dispose();
}

}  // namespace
}  // namespace gui
