/*
 * Exercises actions alone and inside menus. Many of the menu tests read the native HMENU back, so
 * a check covers the path from a setter through the action's changed handlers to the item Windows
 * holds. Command ids come from a process-wide counter and registry, so a test that moves the
 * counter saves it and puts it back. The tests hold their own shared pointers, which keeps actions
 * alive after they leave a menu.
 */
#include "gui/core/action.h"

#include "gui/core/actionlist.h"
#include "gui/core/menu.h"
#include "gui/core/testing_test.h"
#include "win/win.h"

namespace gui {
namespace {

using testing::GuiTest;

Modifiers Mods(int m) {
    return static_cast<Modifiers>(m);
}

// Looks the item up by position, not by command id. The zeroed buffer makes a failed call give an
// empty string; text past 255 characters is cut off.
std::string ItemText(HMENU menu, int pos) {
    wchar_t buffer[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(pos), buffer, 256, MF_BYPOSITION);
    return win::Narrow(buffer);
}

MENUITEMINFOW ItemInfo(HMENU menu, int pos) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    // Only the type, id and state are asked for; the other fields stay zero, so callers can't rely
    // on them.
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(pos), TRUE, &mii);
    return mii;
}

ActionPtr Named(const std::string& text) {
    auto a = NewAction();
    EXPECT_TRUE(a->SetText(text));
    return a;
}

// Counts notifications and can refuse them.
struct Observer : ActionChangedHandler {
    int changed = 0, visibleChanged = 0;
    bool fail = false;
    data::Status onActionChanged(Action&) override {
        ++changed;
        if (fail) return data::Fail("refused");
        return {};
    }
    data::Status onActionVisibleChanged(Action&) override {
        ++visibleChanged;
        return {};
    }
};

TEST_F(GuiTest, ActionIdsStartAtThreeSkipLiveIdsAndWrapPastDialogIds) {
    std::uint16_t saved = detail::nextActionId();
    detail::setNextActionId(detail::kFirstActionId);
    auto first = NewAction();
    auto second = NewAction();
    EXPECT_EQ(first->ID(), 3);
    EXPECT_EQ(second->ID(), 4);
    EXPECT_EQ(ActionById(3), first.get());
    auto sep = NewSeparatorAction();
    EXPECT_EQ(sep->ID(), 0);
    EXPECT_EQ(ActionById(0), nullptr);

    // The counter comes round to ids still in use: they are skipped.
    detail::setNextActionId(3);
    auto third = NewAction();
    EXPECT_EQ(third->ID(), 5);
    // 65535 is the last 16-bit value. The next id has to pass over 0, 1 and 2 and then over the
    // live 3, 4 and 5, so it is 6 at the earliest.
    detail::setNextActionId(65535);
    auto last = NewAction();
    auto wrapped = NewAction();
    EXPECT_EQ(last->ID(), 65535);
    EXPECT_GE(wrapped->ID(), 3);
    EXPECT_NE(wrapped->ID(), first->ID());
    EXPECT_NE(wrapped->ID(), second->ID());
    EXPECT_NE(wrapped->ID(), third->ID());
    // Reached even after a failed check, since the checks above are all EXPECTs and go on.
    detail::setNextActionId(saved);
}

TEST_F(GuiTest, MenuCommandReachesItsOwnActionAfterItsIdWasTakenMeanwhile) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    auto a = Named("A");
    int triggeredA = 0, triggeredB = 0;
    a->Triggered().Attach([&] { ++triggeredA; });
    // The menu's list is the only one holding A, so Add brings its reference count to 1 and Clear
    // back to 0, which ends its registration. The object and its old id live on through a.
    ASSERT_TRUE((*menu)->Actions()->Add(a));
    ASSERT_TRUE((*menu)->Actions()->Clear());  // A leaves the registry
    EXPECT_EQ(ActionById(a->ID()), nullptr);
    std::uint16_t saved = detail::nextActionId();
    detail::setNextActionId(a->ID());
    auto b = Named("B");  // takes A's old id
    detail::setNextActionId(saved);
    b->Triggered().Attach([&] { ++triggeredB; });
    // Insert finds a count of 0 and registers A again before the item is made. B holds the old id,
    // so A gets a new one and the item must carry that.
    ASSERT_TRUE((*menu)->Actions()->Add(a));
    EXPECT_NE(a->ID(), b->ID());
    EXPECT_EQ(ItemInfo((*menu)->Handle(), 0).wID, a->ID());
    EXPECT_TRUE(TriggerActionById(static_cast<std::uint16_t>(ItemInfo((*menu)->Handle(), 0).wID)));
    EXPECT_EQ(triggeredA, 1);
    EXPECT_EQ(triggeredB, 0);
}

// The shortcut stands apart from the widest caption: "is DeletedDelete" was drawn without a gap.
TEST_F(GuiTest, MenuItemTextHasTabAndShortcutName) {
    // Windows starts a second column at the tab. Without a shortcut no tab may remain, and the
    // caption with percent signs must come through unchanged, which it would not if it were used
    // as a format string.
    struct Case {
        std::string text;
        Shortcut shortcut;
        std::string want;
    } cases[] = {
        {"Save", {ModControl, Key('S')}, "Save\t  Ctrl+S"},
        {"Save", {}, "Save"},
        {"Find %s %d", {Mods(ModControl | ModShift), Key('F')}, "Find %s %d\t  Ctrl+Shift+F"},
        {"Refresh", {Modifiers{}, Key(VK_F5)}, "Refresh\t  F5"},
        {"is Deleted", {Modifiers{}, Key(VK_DELETE)}, "is Deleted\t  Delete"},
    };
    for (auto& c : cases) {
        auto menu = NewMenu();
        ASSERT_TRUE(menu);
        auto a = Named(c.text);
        ASSERT_TRUE(a->SetShortcut(c.shortcut));
        ASSERT_TRUE((*menu)->Actions()->Add(a));
        EXPECT_EQ(ItemText((*menu)->Handle(), 0), c.want);
    }
}

TEST_F(GuiTest, SeparatorsShowOnlyBetweenVisibleActions) {
    struct Case {
        std::vector<std::string> items;  // "-" a separator, "~x" hidden
        int count;
    } cases[] = {
        {{"A", "-", "~B", "-"}, 1},
        {{"A", "-", "B", "-"}, 3},
        {{"A", "-", "-", "B"}, 3},
        {{"-", "A", "-"}, 1},
    };
    for (auto& c : cases) {
        auto menu = NewMenu();
        ASSERT_TRUE(menu);
        for (auto& name : c.items) {
            // The comparison counts as 0 or 1 and so skips the marker: "~B" becomes "B", while "A"
            // stays whole.
            ActionPtr a = name == "-" ? NewSeparatorAction() : Named(name.substr(name[0] == '~'));
            if (name[0] == '~') {
                ASSERT_TRUE(a->SetVisible(false));
            }
            ASSERT_TRUE((*menu)->Actions()->Add(a));
        }
        // In A, -, ~B, - neither separator has a visible action on both sides, so only A is left.
        EXPECT_EQ(::GetMenuItemCount((*menu)->Handle()), c.count);
    }
    // Showing the hidden B brings back the separator in front of it.
    auto menu = NewMenu();
    auto a = Named("A"), b = Named("B");
    ASSERT_TRUE(b->SetVisible(false));
    for (auto& x : {a, NewSeparatorAction(), b, NewSeparatorAction()})
        ASSERT_TRUE((*menu)->Actions()->Add(x));
    ASSERT_EQ(::GetMenuItemCount((*menu)->Handle()), 1);
    ASSERT_TRUE(b->SetVisible(true));
    HMENU h = (*menu)->Handle();
    ASSERT_EQ(::GetMenuItemCount(h), 3);
    EXPECT_EQ(ItemText(h, 0), "A");
    EXPECT_TRUE(ItemInfo(h, 1).fType & MFT_SEPARATOR);
    EXPECT_EQ(ItemText(h, 2), "B");
    // Hiding keeps the command ids of the actions behind.
    ASSERT_TRUE(a->SetVisible(false));
    EXPECT_EQ(::GetMenuItemCount(h), 1);
    EXPECT_EQ(ItemInfo(h, 0).wID, b->ID());
}

TEST_F(GuiTest, SettersTellObserversOnlyOfChangesAndRollBackOnRefusal) {
    auto a = Named("Open");
    Observer o;
    a->addChangedHandler(&o);
    EXPECT_TRUE(a->SetText("Open"));
    EXPECT_EQ(o.changed, 0);
    o.fail = true;
    auto s = a->SetText("Close");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "refused");
    EXPECT_EQ(a->Text(), "Open");
    EXPECT_EQ(o.changed, 2);  // told of the change, then of the old value again
    // The action holds a bare pointer to o, which is destroyed before a is.
    a->removeChangedHandler(&o);
}

TEST_F(GuiTest, ConditionsDriveFlagsAndRefuseDirectChanges) {
    EventPublisher changed;
    bool value = false;
    auto prop = std::make_shared<BoolProperty>([&] { return value; }, nullptr, changed.Event());
    auto a = Named("Paste");
    // Attaching reads the condition at once: the action goes from its enabled default to false
    // without an event.
    a->SetEnabledCondition(prop);
    EXPECT_FALSE(a->Enabled());
    EXPECT_EQ(a->SetEnabled(true).error().Message(), "the enabled state follows a condition");
    // Setting the variable tells nobody; the action follows when the event is published.
    value = true;
    changed.Publish();
    EXPECT_TRUE(a->Enabled());
    a->SetEnabledCondition(nullptr);
    EXPECT_TRUE(a->SetEnabled(false));

    // A read-only boolean property as checked condition refuses the check.
    a->SetCheckedCondition(prop);
    EXPECT_EQ(a->SetChecked(false).error().Message(), "read-only property");
    a->SetCheckedCondition(nullptr);
}

TEST_F(GuiTest, AConditionWhoseEventGoesFirstLeavesTheActionSafe) {
    auto changed = std::make_unique<EventPublisher>();
    auto prop = std::make_shared<BoolProperty>([] { return true; }, nullptr, changed->Event());
    auto a = Named("Copy");
    a->SetEnabledCondition(prop);
    prop.reset();  // the action keeps its condition
    EXPECT_TRUE(a->Enabled());
    ASSERT_NE(a->EnabledCondition(), nullptr);
    EXPECT_TRUE(a->EnabledCondition()->Satisfied());
    changed.reset();  // the condition's event goes before the action lets go of it
    a->SetEnabledCondition(nullptr);
    EXPECT_OK(a->SetEnabled(false));
}

TEST_F(GuiTest, TriggeringCheckableActionChecksItsItemBeforeHandlersRun) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    auto a = Named("Word wrap");
    ASSERT_TRUE(a->SetCheckable(true));
    ASSERT_TRUE((*menu)->Actions()->Add(a));
    bool seen = false;
    // Records the check as the handler sees it; a look after the trigger could not tell whether
    // the flip came before or after the handlers.
    a->Triggered().Attach([&] { seen = a->Checked(); });
    ASSERT_TRUE(TriggerActionById(a->ID()));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ItemInfo((*menu)->Handle(), 0).fState & MFS_CHECKED);
    a->raiseTriggered();
    EXPECT_FALSE(ItemInfo((*menu)->Handle(), 0).fState & MFS_CHECKED);
}

TEST_F(GuiTest, ExclusiveActionsAreRadioItemsOfOneGroup) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    std::vector<ActionPtr> group;
    for (auto name : {"Day", "Week", "Month"}) {
        auto a = Named(name);
        ASSERT_TRUE(a->SetExclusive(true));
        ASSERT_TRUE((*menu)->Actions()->Add(a));
        group.push_back(a);
    }
    HMENU h = (*menu)->Handle();
    EXPECT_TRUE(ItemInfo(h, 0).fType & MFT_RADIOCHECK);
    // Nothing names a group here: the actions are only made exclusive and added one after another.
    // Checking one has to clear the one checked before.
    ASSERT_TRUE(group[1]->SetChecked(true));
    EXPECT_FALSE(ItemInfo(h, 0).fState & MFS_CHECKED);
    EXPECT_TRUE(ItemInfo(h, 1).fState & MFS_CHECKED);
    ASSERT_TRUE(group[2]->SetChecked(true));
    EXPECT_FALSE(ItemInfo(h, 1).fState & MFS_CHECKED);
    EXPECT_TRUE(ItemInfo(h, 2).fState & MFS_CHECKED);
}

TEST_F(GuiTest, SecondDefaultActionClearsTheFirst) {
    auto menu = NewMenu();
    auto a = Named("A"), b = Named("B");
    ASSERT_TRUE((*menu)->Actions()->Add(a));
    ASSERT_TRUE((*menu)->Actions()->Add(b));
    ASSERT_TRUE(a->SetDefault(true));
    ASSERT_TRUE(b->SetDefault(true));
    EXPECT_FALSE(a->Default());
    // With TRUE the call gives a position, not an id: 1 is B, the second item. Without a default
    // item it would give -1.
    EXPECT_EQ(::GetMenuDefaultItem((*menu)->Handle(), TRUE, 0), 1u);
}

TEST_F(GuiTest, ReleasedActionAnswersNeitherIdNorShortcut) {
    auto menu = NewMenu();
    auto a = Named("Print");
    ASSERT_TRUE(a->SetShortcut({ModControl, Key('P')}));
    ASSERT_TRUE(a->SetShortcut({ModControl, Key('Q')}));
    EXPECT_EQ(ActionByShortcut({ModControl, Key('P')}), nullptr);
    EXPECT_EQ(ActionByShortcut({ModControl, Key('Q')}), a.get());
    ASSERT_TRUE((*menu)->Actions()->Add(a));
    // The menu's list was the only holder, so this drops the count to 0 and takes the action out
    // of both registries, although a keeps the object alive.
    ASSERT_TRUE((*menu)->Actions()->Remove(*a));
    EXPECT_EQ(ActionById(a->ID()), nullptr);
    EXPECT_EQ(ActionByShortcut({ModControl, Key('Q')}), nullptr);
}

}  // namespace
}  // namespace gui
