#include "gui/core/form.h"
#include "gui/core/messagebox.h"

#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/core/keyboard.h"
#include "gui/core/testing_test.h"
#include "win/assert.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

struct TestForm {
    std::unique_ptr<FormBase> form = std::make_unique<FormBase>();
    StackLayout* layout = nullptr;
    std::vector<Composite*> children;

    explicit TestForm(int childCount = 3) {
        EXPECT_TRUE(form->Create());
        auto owned = std::make_unique<StackLayout>();
        layout = owned.get();
        EXPECT_TRUE(form->SetLayout(std::move(owned)));
        for (int i = 0; i < childCount; ++i) {
            auto child = Composite::New(*form->ClientComposite());
            EXPECT_TRUE(child);
            children.push_back(*child);
        }
        EXPECT_TRUE(form->SetBoundsPixels({100, 80, 800, 600}));
    }
    void ShowActive() {
        form->Show();
        EXPECT_TRUE(form->Activate());
        ASSERT_EQ(App().ActiveForm(), form.get());
    }
};

void Click(WindowBase& w) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST_F(GuiTest, SynchronizeFromFourThreadsRunsOnGuiThreadInPerThreadOrder) {
    TestForm t;
    t.ShowActive();
    constexpr int kThreads = 4, kCalls = 250;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offThread{0};
    int done = 0;
    FormBase& form = *t.form;
    testing::Workers workers;
    t.form->Starting().Attach([&] {
        for (int thread = 0; thread < kThreads; ++thread) {
            workers.Start([&, thread] {
                for (int i = 0; i < kCalls; ++i) {
                    form.Synchronize([&, thread, i] {
                        if (!win::IsMessageThread()) ++offThread;
                        seen[thread].push_back(i);
                        if (++done == kThreads * kCalls) form.SendMessage(WM_CLOSE, 0, 0);
                    });
                }
            });
        }
    });
    EXPECT_EQ(t.form->Run(), 0);
    EXPECT_TRUE(t.form->IsDisposed());
    EXPECT_EQ(offThread, 0);
    for (const auto& calls : seen) {
        ASSERT_EQ(calls.size(), static_cast<size_t>(kCalls));
        for (int i = 0; i < kCalls; ++i)
            ASSERT_EQ(calls[i], i);
    }
}

TEST_F(GuiTest, ClosingHandlerSeesReasonAndCanVeto) {
    TestForm t;
    t.ShowActive();
    std::vector<CloseReason> reasons;
    bool veto = true;
    t.form->Closing().Attach([&](bool& canceled, CloseReason reason) {
        reasons.push_back(reason);
        if (veto) canceled = true;
    });
    t.form->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(t.form->IsDisposed());
    veto = false;
    t.form->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(t.form->IsDisposed());
    EXPECT_EQ(reasons, (std::vector<CloseReason>{CloseReasonUser, CloseReasonUnknown}));
}

TEST_F(GuiTest, ClickHandlerChangingThreeWidgetsCausesOneLayoutPassAfterItReturns) {
    for (bool fail : {false, true}) {
        TestForm t;
        t.ShowActive();
        t.layout->passes = 0;
        int passesSeenInHandler = -1;
        t.children[0]->Clicked().Attach([&] {
            for (auto* child : t.children)
                ASSERT_TRUE(child->SetMinMaxSize({30, 30}, {}));
            passesSeenInHandler = t.layout->passes;
            if (fail) data::Panic("handler failed");
        });
        Click(*t.children[0]);
        EXPECT_EQ(passesSeenInHandler, 0) << fail;
        EXPECT_EQ(t.layout->passes, 1) << fail;
        EXPECT_EQ(t.children[2]->BoundsPixels().Y, 60) << fail;  // two 30-pixel children above
        if (fail) {
            EXPECT_THROW(detail::RaiseKeptErrors(), data::Fault);
        } else {
            EXPECT_FALSE(detail::HasKeptErrors());
        }
    }
}

TEST_F(GuiTest, LayoutRequestWithoutEventRunsAtOnce) {
    TestForm t;
    t.ShowActive();
    t.layout->passes = 0;
    ASSERT_TRUE(t.children[1]->SetMinMaxSize({0, 40}, {}));
    EXPECT_EQ(t.layout->passes, 1);
    EXPECT_EQ(t.children[2]->BoundsPixels().Y, 60);
    EXPECT_FALSE(t.layout->SetSpacing(-1));
    EXPECT_EQ(t.layout->SetMargins({-1, 0, 0, 0}).error().Message(), "margins must be positive");
}

// Widgets shown and hidden outside an event (a posted action) lay the form out at each change;
// inside a batch, nested or not, and wherever they stand in the form, once when the batch ends.
TEST_F(GuiTest, VisibilityChangesInABatchLayTheFormOutOnceWhenItEnds) {
    struct Case {
        const char* name;
        int batches;
        bool nested;
        int passesBeforeTheEnd, passes;
    } cases[] = {
        {"no batch", 0, false, 3, 3},
        {"a batch", 1, false, 0, 1},
        {"two nested batches", 2, false, 0, 1},
        {"a batch, widgets in a nested container", 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        TestForm t;
        Composite* inner = t.children[1];
        ASSERT_TRUE(inner->SetLayout(std::make_unique<StackLayout>()));
        std::vector<WindowBase*> changed;
        for (int i = 0; i < 2; ++i) {
            if (c.nested) {
                changed.push_back(testing::MustNew(Composite::New(*inner)));
            } else {
                changed.push_back(t.children[i]);
            }
        }
        t.ShowActive();
        t.layout->passes = 0;
        int passesBeforeTheEnd = -1;
        {
            std::vector<std::unique_ptr<LayoutBatch>> batches;
            for (int i = 0; i < c.batches; ++i)
                batches.push_back(std::make_unique<LayoutBatch>());
            changed[0]->SetVisible(false);
            changed[1]->SetVisible(false);
            changed[0]->SetVisible(true);
            passesBeforeTheEnd = t.layout->passes;
        }
        EXPECT_EQ(passesBeforeTheEnd, c.passesBeforeTheEnd) << c.name;
        EXPECT_EQ(t.layout->passes, c.passes) << c.name;
    }
}

TEST_F(GuiTest, AFormGoneBeforeItsBatchEndsIsNotLaidOut) {
    auto t = std::make_unique<TestForm>();
    t->ShowActive();
    {
        const LayoutBatch batch;
        t->children[0]->SetVisible(false);
        t->form->Dispose();
        t.reset();
    }
    SUCCEED();
}

// Regression: an event counted against the form active when it ended instead of the one active
// when it began, so a form whose event activated another form kept an event in progress for good:
// the layouts its event collected never ran, nor did any it asked for later.
TEST_F(GuiTest, AnotherFormActivatedDuringAnEventLeavesTheFormsLayoutsRunning) {
    for (bool changedInTheEvent : {false, true}) {
        TestForm t, other;
        t.ShowActive();
        EventPublisher publisher;
        publisher.Event().Attach([&] {
            if (changedInTheEvent) {
                ASSERT_TRUE(t.children[1]->SetMinMaxSize({0, 40}, {}));
            }
            other.ShowActive();
        });
        t.layout->passes = 0;
        publisher.Publish();
        // What the event changed is laid out at its end.
        EXPECT_EQ(t.layout->passes, changedInTheEvent ? 1 : 0) << changedInTheEvent;
        // A change outside any event, the form active again, is laid out at once.
        t.ShowActive();
        t.layout->passes = 0;
        ASSERT_TRUE(t.children[0]->SetMinMaxSize({0, 30}, {}));
        EXPECT_EQ(t.layout->passes, 1) << changedInTheEvent;
        EXPECT_EQ(t.children[2]->BoundsPixels().Y, changedInTheEvent ? 70 : 50)
            << changedInTheEvent;
    }
}

// Regression: work handed to the GUI thread and run by a loop nested in an event (a dialog, a
// wait that dispatches) counted as part of that event, so a container it filled stayed unlaid
// out, its children at no size, until the event around the loop ended; a later piece of work saw
// them so. The event's own changes still wait for its end.
TEST_F(GuiTest, WorkRunInALoopNestedInAnEventIsLaidOutAtItsOwnEnd) {
    TestForm t;
    Composite* inner = t.children[1];
    ASSERT_TRUE(inner->SetLayout(std::make_unique<StackLayout>()));
    t.ShowActive();
    EventPublisher publisher;
    Rectangle seenByLaterWork;
    publisher.Event().Attach([&] {
        ASSERT_TRUE(t.children[0]->SetMinMaxSize({0, 30}, {}));
        bool read = false;
        Synchronize([&] {
            // As a tab page built on first show: its contents made while the form is suspended.
            t.form->SetSuspended(true);
            (void)testing::MustNew(Composite::New(*inner));
            t.form->SetSuspended(false);
            ASSERT_TRUE(inner->Layout()->Update(false));
        });
        Synchronize([&] {
            seenByLaterWork = inner->Children()->At(0).BoundsPixels();
            read = true;
        });
        ASSERT_TRUE(testing::PumpUntil([&] { return read; }, 5000));
    });
    publisher.Publish();
    EXPECT_GT(seenByLaterWork.Width, 0);
    EXPECT_GE(seenByLaterWork.Height, 20);
    // The event's own change is laid out by its end.
    EXPECT_EQ(t.children[1]->BoundsPixels().Y, 30);
}

// The form's bounds set again lay out only what would stand elsewhere: the same bounds (a dialog
// shown, a form's run starting) or a move make no pass, a new size lays out what it resizes, and a
// nested layout whose child changed while the form was suspended is laid out at the same bounds.
TEST_F(GuiTest, TheSameBoundsAgainLayOutOnlyWhatChanged) {
    struct Case {
        const char* change;
        bool suspendedChange;
        gui::Rectangle bounds;
        int outerPasses, innerPasses;
    } cases[] = {
        {"nothing", false, {100, 80, 800, 600}, 0, 0},
        {"a move only", false, {120, 90, 800, 600}, 0, 0},
        {"a new size", false, {100, 80, 700, 500}, 1, 1},
        {"a nested child while suspended", true, {100, 80, 800, 600}, 0, 1},
    };
    for (const Case& c : cases) {
        TestForm t;
        auto owned = std::make_unique<StackLayout>();
        StackLayout* inner = owned.get();
        ASSERT_TRUE(t.children[1]->SetLayout(std::move(owned)));
        Composite* grandchild = testing::MustNew(Composite::New(*t.children[1]));
        t.ShowActive();
        if (c.suspendedChange) {
            t.form->SetSuspended(true);
            // Below the 20 pixels the stack gives a child: the child around it keeps its size.
            ASSERT_TRUE(grandchild->SetMinMaxSize({0, 10}, {}));
            t.form->SetSuspended(false);
        }
        t.layout->passes = inner->passes = 0;
        ASSERT_TRUE(t.form->SetBoundsPixels(c.bounds)) << c.change;
        EXPECT_EQ(t.layout->passes, c.outerPasses) << c.change;
        EXPECT_EQ(inner->passes, c.innerPasses) << c.change;
    }
}

TEST_F(GuiTest, FailingActionPostedFromWorkerReachesTheRunLoopErrorPath) {
    // With a Panicking handler the loop hands the error over and goes on.
    {
        TestForm t;
        t.ShowActive();
        std::vector<std::string> errors;
        int handle =
            App().Panicking().Attach([&](const data::Error& e) { errors.push_back(e.Message()); });
        FormBase& form = *t.form;
        testing::Workers workers;
        t.form->Starting().Attach([&] {
            workers.Start([&] {
                form.Synchronize([] { throw std::runtime_error("action failed"); });
                form.Synchronize([&] { form.SendMessage(WM_CLOSE, 0, 0); });
            });
        });
        EXPECT_EQ(t.form->Run(), 0);
        App().Panicking().Detach(handle);
        EXPECT_EQ(errors, std::vector<std::string>{"action failed"});
    }
    // Without one the error leaves Run, where the program's error capture takes it.
    {
        TestForm t;
        t.ShowActive();
        FormBase& form = *t.form;
        testing::Workers workers;
        t.form->Starting().Attach([&] {
            workers.Start([&] { form.Synchronize([] { data::Panic("fault in action"); }); });
        });
        try {
            t.form->Run();
            ADD_FAILURE() << "Run returned";
        } catch (const data::Fault& fault) {
            EXPECT_EQ(fault.error().Message(), "fault in action");
        }
        EXPECT_FALSE(t.form->IsDisposed());
    }
}

TEST_F(GuiTest, ErrorInWindowProcedureIsKeptAndRaisedAfterDispatch) {
    TestForm t;
    t.children[0]->SizeChanged().Attach([] { throw std::runtime_error("in WM_SIZE"); });
    ASSERT_TRUE(t.children[0]->SetBoundsPixels({0, 0, 50, 50}));  // did not unwind through Windows
    ASSERT_TRUE(detail::HasKeptErrors());
    try {
        detail::RaiseKeptErrors();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "in WM_SIZE");
    }
}

TEST_F(GuiTest, WorkPostedWhileAMessageBoxIsOpenRunsInItsLoop) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    form.Show();
    const wchar_t* title = L"Work while a box is open";
    std::mutex mutex;
    std::condition_variable ranSignal;
    bool ran = false, boxWasOpen = false;
    int answer = -1;
    testing::Workers workers;
    auto closeBox = [title] {
        if (HWND box = ::FindWindowW(L"#32770", title)) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    form.Starting().Attach([&] {
        form.Synchronize([&] {
            workers.Start([&] {
                form.Synchronize([&] {
                    // Only the box's own loop runs now: the form's waits below MsgBox.
                    std::lock_guard lock(mutex);
                    boxWasOpen = ::FindWindowW(L"#32770", title) != nullptr;
                    ran = true;
                    ranSignal.notify_all();
                    closeBox();
                });
                // Should the work never run, the box is closed from here so the test fails
                // instead of hanging.
                std::unique_lock lock(mutex);
                if (!ranSignal.wait_for(lock, std::chrono::seconds(60), [&] { return ran; }))
                    closeBox();
            });
            answer = MsgBox(&form, "Work while a box is open", "waiting for posted work", MsgBoxOK);
            form.SendMessage(WM_CLOSE, 0, 0);
        });
    });
    form.Run();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxWasOpen);
    EXPECT_EQ(answer, IDOK);
}

TEST_F(GuiTest, AModalRunOutlivingItsOwnerReadsNothingOfIt) {
    auto owner = std::make_unique<FormBase>();
    ASSERT_OK(owner->Create());
    owner->Show();
    FormBase dialog;
    ASSERT_OK(dialog.Create(owner.get(), WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(dialog.Owner(), owner.get());
    dialog.Show();
    dialog.Starting().Attach([&] {
        dialog.Synchronize([&] {
            owner.reset();  // the owner goes while the dialog runs
            dialog.SendMessage(WM_CLOSE, 0, 0);
        });
    });
    EXPECT_EQ(dialog.Run(), 0);
    EXPECT_EQ(dialog.Owner(), nullptr);
}

TEST_F(GuiTest, MouseEventsOfAFormWithoutItsWindowAreItsOwn) {
    FormBase form;  // not created: no client composite yet
    int seen = 0;
    for (MouseEvent* event : {&form.MouseDown(), &form.MouseUp(), &form.MouseMove()}) {
        int handle = event->Attach([&](int, int, MouseButton) { ++seen; });
        EXPECT_TRUE(event->HasHandlers());
        event->Detach(handle);
    }
    EXPECT_EQ(seen, 0);
}

TEST_F(GuiTest, WorkForADisposedWindowDoesNotRun) {
    TestForm t;
    bool ran = false;
    Composite* child = t.children[1];
    auto weak = Weak(*child);
    EXPECT_EQ(weak.Get(), child);
    child->Synchronize([&] { ran = true; });
    child->Dispose();
    EXPECT_EQ(weak.Get(), nullptr);
    detail::RunSynchronized();
    EXPECT_FALSE(ran);
    // Through a weak reference, from a worker that may outlive the window.
    bool ranWeak = false;
    std::thread([&, weak] {
        Synchronize<Composite>(weak, [&](Composite&) { ranWeak = true; });
    }).join();
    auto live = Weak(*t.children[0]);
    Composite* reached = nullptr;
    std::thread([&, live] {
        Synchronize<Composite>(live, [&](Composite& c) { reached = &c; });
    }).join();
    detail::RunSynchronized();
    EXPECT_FALSE(ranWeak);
    EXPECT_EQ(reached, t.children[0]);
    // Work queued for a live window runs; work queued while running waits for the next round.
    int order = 0;
    t.children[0]->Synchronize([&] {
        order = 1;
        t.children[0]->Synchronize([&] { order = 2; });
    });
    detail::RunSynchronized();
    EXPECT_EQ(order, 1);
    detail::RunSynchronized();
    EXPECT_EQ(order, 2);
}

TEST_F(GuiTest, DestroyingAFormDisposesItsWidgetsOnce) {
    auto t = std::make_unique<TestForm>();
    int disposing = 0;
    t->children[0]->Disposing().Attach([&] { ++disposing; });
    t->form->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(disposing, 1);
    EXPECT_TRUE(t->children[0]->IsDisposed());
    t->children[0]->Dispose();
    EXPECT_EQ(disposing, 1);
    t.reset();  // objects go without touching the destroyed windows
}

TEST_F(GuiTest, MovingAWidgetBetweenContainersMovesItsOwnership) {
    TestForm t(2);
    Composite* from = t.children[0];
    Composite* to = t.children[1];
    auto moved = Composite::New(*from);
    ASSERT_TRUE(moved);
    ASSERT_TRUE((*moved)->SetParent(to));
    EXPECT_EQ(from->Children()->Len(), 0);
    ASSERT_EQ(to->Children()->Len(), 1);
    EXPECT_EQ(&to->Children()->At(0), *moved);
    EXPECT_EQ(::GetParent((*moved)->Handle()), to->Handle());
    EXPECT_EQ(from->ReleaseOwned(**moved), nullptr);
    EXPECT_EQ(from->Children()->Insert(0, **moved).has_value(), true);
    EXPECT_EQ(from->Children()->Insert(0, **moved).error().Message(),
              "cannot insert same widget multiple times");
}

TEST_F(GuiTest, SessionEndRunsTheOrderlyCloseBeforeTheSessionEnds) {
    TestForm t;
    t.ShowActive();
    int shutdowns = 0;
    std::vector<CloseReason> reasons;
    App().SetShutdown([&] { ++shutdowns; });
    t.form->Closing().Attach([&](bool& canceled, CloseReason reason) {
        reasons.push_back(reason);
        canceled = true;  // a veto cannot stop the end of the session
    });
    EXPECT_EQ(t.form->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(t.form->IsDisposed());
    EXPECT_TRUE(reasons.empty());
    t.form->SendMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(t.form->IsDisposed());
    EXPECT_EQ(reasons, std::vector<CloseReason>{CloseReasonSessionEnd});
    EXPECT_EQ(shutdowns, 1);
    App().Shutdown();  // the program's own call after its loop does not run it again
    EXPECT_EQ(shutdowns, 1);
    App().SetShutdown({});
}

TEST(Events, SlotsAreReusedAndReadWhenTheirTurnComes) {
    Event event;
    std::vector<int> calls;
    EventT<int> typed;
    EXPECT_EQ(typed.Attach([](int) {}), 0);
    int a = event.Attach([&] { calls.push_back(0); });
    int b = event.Attach([&] { calls.push_back(1); });
    int c = event.Attach([&] { calls.push_back(2); });
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    event.Detach(1);
    // The emptied slot is taken again, under a handle of its own.
    int reused = event.Attach([&] { calls.push_back(10); });
    EXPECT_NE(reused, b);
    event.Detach(b);  // stale: leaves the new handler
    event.Detach(a);
    event.Detach(c);
    EXPECT_TRUE(event.HasHandlers());
    event.Detach(reused);
    EXPECT_FALSE(event.HasHandlers());
    EXPECT_THROW(event.Detach(7), data::Fault);
    // A handler that detaches the next one prevents its call.
    EventPublisher publisher;
    std::vector<int> order;
    int second = -1;
    publisher.Event().Attach([&] {
        order.push_back(0);
        publisher.Event().Detach(second);
        publisher.Event().Attach([&] { order.push_back(3); });  // into the slot just emptied
        publisher.Event().Attach([&] { order.push_back(4); });  // appended: next time
    });
    second = publisher.Event().Attach([&] { order.push_back(1); });
    publisher.Publish();
    EXPECT_EQ(order, (std::vector<int>{0, 3}));
}

TEST(Scaling, HalvesRoundAwayFromZero) {
    EXPECT_EQ(ScaleSize({5, 2}, 1.25), (Size{6, 3}));
    EXPECT_EQ(ScaleSize({7, 7}, 96.0 / 144), (Size{5, 5}));
    EXPECT_EQ(ScaleInt(3, 1.5), 5);
    EXPECT_EQ(ScaleInt(-3, 1.5), -5);
    EXPECT_EQ(ScaleInt(5, 96.0 / 144), 3);
    EXPECT_EQ(ScaleSize({10, 2}, 120 / 96.0), (Size{13, 3}));
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, RunFocusesTheFirstTabStop) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto plain = Composite::New(*form.ClientComposite());
    auto stop = Composite::New(*form.ClientComposite(), WS_TABSTOP);
    ASSERT_TRUE(plain && stop);
    EXPECT_EQ(FirstFocusableDescendant(*form.ClientComposite()), nullptr);  // hidden form
    form.Show();
    EXPECT_EQ(FirstFocusableDescendant(*form.ClientComposite()), *stop);
    bool focused = false;
    form.Starting().Attach([&] {
        focused = (*stop)->Focused();
        form.Synchronize([&] { form.SendMessage(WM_CLOSE, 0, 0); });
    });
    form.Run();
    EXPECT_TRUE(focused);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// A system control made by the toolkit: subclassed, so the toolkit sees its messages first and the
// control's own procedure still does its work.
class BorderedTestEdit : public WidgetBase {
  public:
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0);
    }
};

TEST_F(GuiTest, SystemControlsAreSubclassed) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto edit = New<BorderedTestEdit>(*form.ClientComposite());
    ASSERT_TRUE(edit);
    std::vector<Key> keys;
    (*edit)->KeyDown().Attach([&](Key key) { keys.push_back(key); });
    ASSERT_TRUE((*edit)->SetText("abc"));
    EXPECT_EQ((*edit)->Text(), "abc");  // the edit's own procedure kept the text
    (*edit)->SendMessage(WM_KEYDOWN, 'A', 0);
    (*edit)->SendMessage(WM_KEYDOWN, 'A', 1 << 30);  // a repeat: no KeyDown
    EXPECT_EQ(keys, std::vector<Key>{'A'});
    EXPECT_EQ(WindowBase::FromHandle((*edit)->Handle()), *edit);
    HWND handle = (*edit)->Handle();
    (*edit)->Dispose();
    EXPECT_EQ(WindowBase::FromHandle(handle), nullptr);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST_F(GuiTest, ModalFormRunsNestedAndDisablesItsOwner) {
    FormBase main;
    ASSERT_TRUE(main.Create());
    main.Show();
    bool ownerDisabledDuringRun = false, innerRanWork = false;
    FormBase* currentInside = nullptr;
    main.Starting().Attach([&] {
        main.Synchronize([&] {
            FormBase dialog;
            ASSERT_TRUE(dialog.Create(&main, WS_POPUP | WS_CAPTION | WS_SYSMENU));
            EXPECT_EQ(dialog.Owner(), &main);
            dialog.Show();
            testing::Workers workers;
            dialog.Starting().Attach([&] {
                ownerDisabledDuringRun = !::IsWindowEnabled(main.Handle());
                currentInside = CurrentForm();
                workers.Start([&] {
                    dialog.Synchronize([&] {
                        innerRanWork = true;  // drained by the inner loop
                        dialog.SendMessage(WM_CLOSE, 0, 0);
                    });
                });
            });
            dialog.Run();
            EXPECT_EQ(CurrentForm(), &main);
            EXPECT_TRUE(::IsWindowEnabled(main.Handle()));
            main.SendMessage(WM_CLOSE, 0, 0);
        });
    });
    main.Run();
    EXPECT_TRUE(ownerDisabledDuringRun);
    EXPECT_TRUE(innerRanWork);
    EXPECT_NE(currentInside, &main);
    EXPECT_EQ(CurrentForm(), nullptr);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST_F(GuiTest, TextMeasurementAndDialogUnits) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    Size units = form.DialogBaseUnits();
    EXPECT_GT(units.Width, 0);
    EXPECT_GT(units.Height, 0);
    EXPECT_EQ(form.DialogBaseUnitsToPixels({4, 8}), units);
    Size one = form.CalculateTextSizeImplForWidth("ab", 0);
    Size two = form.CalculateTextSizeImplForWidth("ab\r\ncd  ", 0);
    EXPECT_GT(one.Width, 0);
    EXPECT_EQ(two.Height, 2 * one.Height);
    EXPECT_EQ(form.CalculateTextSizeImplForWidth("ab\r\ncd  ", 0), two);  // from the cache
    Size wrapped = form.CalculateTextSizeImplForWidth("word word word word word word", 40);
    EXPECT_LE(wrapped.Width, 40);
    EXPECT_GT(wrapped.Height, one.Height);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// A drop handle as the shell makes it: DROPFILES followed by NUL-separated wide names.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
    std::wstring list;
    for (const auto& n : names)
        list += n + L'\0';
    list += L'\0';
    SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(GuiTest, DroppedFilesReachTheHandlersAndAcceptanceFollowsThem) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto acceptsFiles = [&] {
        return (::GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    };
    EXPECT_FALSE(acceptsFiles());
    std::vector<std::string> dropped;
    int handle =
        form.DropFiles().Attach([&](const std::vector<std::string>& files) { dropped = files; });
    EXPECT_TRUE(acceptsFiles());
    form.SendMessage(WM_DROPFILES,
                     reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.txt", L"C:\\b\u00e9.txt"})), 0);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\a.txt", "C:\\b\xc3\xa9.txt"}));
    form.DropFiles().Detach(handle);
    EXPECT_FALSE(acceptsFiles());
}

}  // namespace
}  // namespace gui
