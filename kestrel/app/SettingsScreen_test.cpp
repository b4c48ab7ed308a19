// The Settings tab's page over real windows: the group boxes flowing in the scroll view, the
// period level names, the fiscal start and the company of the current books, the favourites,
// and the page in the main window's Settings tab (shown for a look when KESTREL_SHOT is set).

#include "kestrel/app/SettingsScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Time.h"
#include "gui/containers/flowlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/containers/scrollview.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "gui/graphics/screenpicture_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/SettingsTestServices_test.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/books/SettingsBooksGroups.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/KestrelSettingsValidate.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using gui::testing::PumpUntil;

const std::vector<std::string> kAllGroups = {"Who am I",
                                             "Balance",
                                             "Periods",
                                             "Period level names",
                                             "Directory Favorites",
                                             "File Favorites",
                                             "Email providers",
                                             "Email options",
                                             "Weather Forecast",
                                             "Display Font",
                                             "Display",
                                             "Files",
                                             "Editor",
                                             "Sound",
                                             "Units",
                                             "Run Time Errors",
                                             "Media Player",
                                             "Media Player Subtitles",
                                             "Media Player OSD",
                                             "Playlists Buttons",
                                             "Run Programs",
                                             "Help"};

template <class W>
std::vector<W*> ChildrenOf(gui::WidgetList* list) {
    std::vector<W*> found;
    for (gui::WidgetBase* child : list->Items()) {
        if (auto* w = dynamic_cast<W*>(child)) found.push_back(w);
    }
    return found;
}

// The page built into a dialog of its own, with the settings and the books a test sets. One page
// serves the suite: building and showing it costs seconds under Wine, and each test starts from
// what a fresh page shows (the record's sections again, no books, the default fiscal start and
// company fields, empty favourites, the width asked for).
class SettingsScreenTest : public ::testing::Test {
  protected:
    // The page and what it takes of the program, kept from the first test that builds it to the
    // suite's end.
    struct Page {
        SettingsTestServices program;
        std::unique_ptr<gui::Dialog> dialog;
        SettingsScreen* screen = nullptr;  // the dialog's
        gui::ScrollView* view = nullptr;
        int width = 0;
        ~Page() {
            if (dialog) dialog->Dispose();
            dialog.reset();
            program.tasks.Join();
        }
    };

    static void TearDownTestSuite() { page_.reset(); }

    void SetUp() override {
        InitGui();
        clock_ = std::make_unique<data::ScopedClock>([] { return data::Time::Date(2026, 6, 1); });
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            saved_ = settings.Period;
            savedFavorites_ = settings.Favorite;
            settings.Period = {"2025 2026", "Start Q1 Q2 Q3 Q4 End",
                               "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "In Out"};
            settings.Favorite = {};
        });
        AccountRegistry().Clear();
        scoped_ = std::make_unique<ScopedAsker>(asker_);
    }
    void TearDown() override {
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        if (page_) page_->program.tasks.Join();
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.Period = saved_;
            settings.Favorite = savedFavorites_;
        });
        scoped_.reset();
        clock_.reset();
    }

    // Builds the page into a dialog and shows it, once for the suite; then shows it as a fresh
    // page would, at that client width.
    void Build(int width = 1200) {
        if (!page_) {
            auto page = std::make_unique<Page>();
            gui::Dialog* dlg = nullptr;
            auto made = decl::Dialog{.Layout = decl::VBox{}, .AssignTo = &dlg}.Create(nullptr);
            ASSERT_TRUE(made) << made.error().Text();
            page->dialog = std::move(*made);
            auto screen = SettingsScreen::BuildInto(*page->dialog->ClientComposite(),
                                                    ProgramSettingsGroups(page->program.services));
            ASSERT_TRUE(screen) << screen.error().Text();
            page->screen = *screen;
            auto views = ChildrenOf<gui::ScrollView>(page->dialog->ClientComposite()->Children());
            ASSERT_EQ(views.size(), 1u);
            page->view = views[0];
            page_ = std::move(page);
            Resize(width);
            page_->dialog->Show();
            gui::testing::PumpQueued();
        } else {
            ShowAsNew();
            if (page_->width != width) Resize(width);
        }
        dialog_ = page_->dialog.get();
        screen_ = page_->screen;
        view_ = page_->view;
    }
    void Resize(int width) {
        ASSERT_TRUE(page_->dialog->SetClientSizePixels({width, 700}));
        page_->width = width;
        gui::testing::PumpQueued();
    }
    // What the tests change on the page goes back to what a fresh page shows: each group shows
    // its section of the record again, and the controls that follow the books or are filled once
    // by the build show their first values.
    void ShowAsNew() {
        SettingsBooksGroups& books = *page_->screen->Find<SettingsBooksGroups>();
        ASSERT_NO_FATAL_FAILURE(
            gui::testing::ResetBindersOf(ChildrenOf<gui::GroupBox>(page_->view->Children())));
        ASSERT_TRUE(books.StartYear()->SetValue(static_cast<double>(data::Now().Year())));
        ASSERT_TRUE(books.StartQ1()->SetCurrentIndex(-1));
        for (gui::LineEdit* edit : {books.CompanyContactID(), books.CompanyTitle(),
                                    books.CompanyStreet(), books.CompanyCity()}) {
            ASSERT_TRUE(edit->SetText(""));
        }
        for (const char* favorites : {"Directory Favorites", "File Favorites"}) {
            for (gui::LineEdit* edit : ChildrenOf<gui::LineEdit>(Group(favorites)->Children())) {
                ASSERT_TRUE(edit->SetText(""));
            }
        }
        // The groups that write a moment after a change have written what was cleared.
        ASSERT_TRUE(PumpUntil([this] { return gui::testing::BindersSettled(Groups()); }, 5000));
        gui::testing::PumpQueued();
    }
    std::vector<gui::GroupBox*> Groups() const {
        return ChildrenOf<gui::GroupBox>(view_ ? view_->Children() : page_->view->Children());
    }
    gui::GroupBox* Group(const std::string& title) const {
        for (gui::GroupBox* group : Groups()) {
            if (group->Title() == title) return group;
        }
        ADD_FAILURE() << "no group " << title;
        return nullptr;
    }
    template <class W>
    W* Control(const std::string& title, std::size_t index) const {
        gui::GroupBox* group = Group(title);
        if (!group) return nullptr;
        auto controls = ChildrenOf<W>(group->Children());
        return index < controls.size() ? controls[index] : nullptr;
    }
    // The period level names edit of a row, 0 to 3.
    gui::LineEdit* Names(std::size_t row) const {
        return Control<gui::LineEdit>("Period level names", row);
    }
    // Waits for the delayed submit of the period level names.
    void Settle() {
        EXPECT_TRUE(PumpUntil(
            [this] {
                auto binder = screen_->Find<SettingsBooksGroups>()->PeriodNamesBinder();
                return !binder || !binder->Dirty();
            },
            5000));
    }
    static void Finish(gui::LineEdit& edit) { edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0); }

    static std::shared_ptr<Account> Books(std::string name, std::int64_t year, std::int64_t q1) {
        auto books =
            std::make_shared<Account>(InstalledBooksAsker(), nullptr, "C:\\Data\\" + name, name);
        books->StartYear = year;
        books->StartQ1 = q1;
        return books;
    }
    static void AddContact(Account& books, std::string id, std::string title) {
        auto contact = std::make_unique<Contact>();
        contact->ID = std::move(id);
        contact->Title = std::move(title);
        contact->Street = "Kerkstraat 1";
        contact->City = "Gent";
        books.Contacts.push_back(std::move(contact));
    }

    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    std::unique_ptr<ScopedAsker> scoped_;
    std::unique_ptr<data::ScopedClock> clock_;
    PeriodSettings saved_;
    FavoriteSettings savedFavorites_;
    static inline std::unique_ptr<Page> page_;
    gui::Dialog* dialog_ = nullptr;     // the page's
    gui::ScrollView* view_ = nullptr;   // the page's
    SettingsScreen* screen_ = nullptr;  // the dialog's
};

TEST_F(SettingsScreenTest, TheGroupsFlowInOrderAndWrapWithTheWidth) {
    Build(1200);
    std::vector<std::string> titles;
    for (gui::GroupBox* group : Groups()) {
        titles.push_back(group->Title());
    }
    // The 22 groups in the order of the page, which ends with a spacer.
    EXPECT_EQ(titles, kAllGroups);
    EXPECT_EQ(view_->Children()->Len(), static_cast<int>(titles.size()) + 1);
    EXPECT_NE(dynamic_cast<gui::FlowLayout*>(view_->Layout()), nullptr);

    // The groups stand in reading order, within the view's width, and wrap to more rows when
    // the window is narrower.
    auto rowsAt = [&](int width) {
        Resize(width);
        std::vector<gui::GroupBox*> groups = Groups();
        const int right = view_->ClientBoundsPixels().Width;
        int rows = 1;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const gui::Rectangle b = groups[i]->BoundsPixels();
            EXPECT_LE(b.X + b.Width, right) << titles[i] << " at " << width;
            if (i == 0) continue;
            const gui::Rectangle before = groups[i - 1]->BoundsPixels();
            if (b.Y == before.Y) {
                EXPECT_GT(b.X, before.X) << titles[i] << " at " << width;
            } else {
                EXPECT_GT(b.Y, before.Y) << titles[i] << " at " << width;
                ++rows;
            }
        }
        return rows;
    };
    const int wide = rowsAt(1200);
    const int narrow = rowsAt(700);
    EXPECT_LT(wide, narrow);
}

// Each group's title stands inside the page and, where the page shows it, is painted: dark
// text in the title's band.
void ExpectWholeTitlesShown(gui::ScrollView& view, const std::vector<gui::GroupBox*>& groups) {
    // What is still to be painted is painted before the pixels are read.
    ::RedrawWindow(::GetAncestor(view.Handle(), GA_ROOT), nullptr, nullptr,
                   RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT page{};
    ::GetWindowRect(view.Handle(), &page);
    ASSERT_FALSE(groups.empty());
    int painted = 0;
    // One copy of the page's pixels: a read of each pixel from the screen costs a round trip.
    const data::Result<gui::RgbaImage> shown = gui::testing::ScreenPicture(page);
    ASSERT_TRUE(shown) << shown.error().Text();
    for (gui::GroupBox* group : groups) {
        RECT box{};
        ::GetWindowRect(group->Handle(), &box);
        const RECT title{box.left, box.top, box.right, box.top + group->HeaderHeight()};
        EXPECT_GE(title.left, page.left) << group->Title();
        EXPECT_LE(title.right, page.right) << group->Title();
        EXPECT_GE(title.top, page.top) << group->Title();
        EXPECT_GT(title.bottom, title.top) << group->Title();
        if (title.bottom > page.bottom) {
            continue;  // below what the page shows
        }
        if (title.left < page.left || title.right > page.right || title.top < page.top) {
            continue;  // outside the page: failed above
        }
        int dark = 0;
        for (int y = title.top; y < title.bottom; ++y) {
            for (int x = title.left; x < title.right && x < title.left + 200; ++x) {
                const std::uint8_t* c = shown->At(x - page.left, y - page.top);
                if (c[0] + c[1] + c[2] < 200) {
                    ++dark;
                }
            }
        }
        EXPECT_GT(dark, 0) << group->Title() << " shows no title";
        ++painted;
    }
    EXPECT_GE(painted, 4);
}

// Regression: every group's title was cut at its top (the frame stood above the box).
TEST_F(SettingsScreenTest, TheGroupsShowWholeTitles) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    Build(1200);
    ExpectWholeTitlesShown(*view_, Groups());
}

// Runs in the child process only, at 144 DPI.
TEST_F(SettingsScreenTest, WholeTitlesDpiChild) {
    if (!gui::testing::InDpiChild()) GTEST_SKIP() << "child only";
    Build(1200);
    gui::testing::TellDpiChildStarted();
    ASSERT_EQ(dialog_->DPI(), 144);
    ExpectWholeTitlesShown(*view_, Groups());
}

// Regression: at 144 DPI the page stayed a blank grey surface.
TEST_F(SettingsScreenTest, TheGroupsShowWholeTitlesAt144Dpi) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    gui::testing::ExpectPassesAt144Dpi(L"SettingsScreenTest.WholeTitlesDpiChild");
}

TEST_F(SettingsScreenTest, PeriodLevelNamesAreNormalisedAndReachTheRecord) {
    Build();
    struct Case {
        std::string typed, shown;
    };
    const Case cases[] = {
        {"jan feb", "jan feb"},
        {"jan,feb", "Jan Feb"},
        {"Q1  Q2", "Q1 Q2"},
        {"Ann\u00e9e", "Ann e"},  // a letter beyond ASCII splits the word
    };
    gui::LineEdit* months = Names(2);
    ASSERT_NE(months, nullptr);
    for (const Case& c : cases) {
        ASSERT_TRUE(months->SetText(c.typed));
        Settle();
        EXPECT_EQ(months->Text(), c.shown) << c.typed;
        KestrelSettings& settings = kestrelSettings();
        EXPECT_EQ(settings.Exclusive([&] { return settings.Period.Months; }), c.shown) << c.typed;
    }
}

// A repair of the record's period texts shows on the page, so that the next edit of another
// name does not write the old texts back.
TEST_F(SettingsScreenTest, RepairedPeriodNamesShowAndAreNotWrittenBack) {
    Build();
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Period.Years = "2020"; });
    ASSERT_TRUE(Names(0)->SetText("2020"));
    Settle();
    InstalledAsker asker;
    KestrelSettingsValidate(settings, asker);
    EXPECT_EQ(Names(0)->Text(), "2026 2020");
    ASSERT_TRUE(Names(3)->SetText("In Out Doc"));
    Settle();
    settings.Exclusive([&] {
        EXPECT_EQ(settings.Period.Years, "2026 2020");
        EXPECT_EQ(settings.Period.Groups, "In Out Doc");
    });
}

TEST_F(SettingsScreenTest, BalanceTotalsAreWrittenAtOnce) {
    Build();
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.ShowBalanceTotals = false; });
    auto* show = Control<gui::CheckBox>("Balance", 0);
    ASSERT_NE(show, nullptr);
    show->SetChecked(true);
    EXPECT_TRUE(settings.Exclusive([&] { return settings.ShowBalanceTotals; }));
    show->SetChecked(false);
}

// The rules of both groups are the books editor's (SettingsBooksEditor_test); here the controls
// follow the current books and write into them.
TEST_F(SettingsScreenTest, PeriodsFollowTheCurrentBooksAndWriteIntoThem) {
    Build();
    SettingsBooksGroups& h = *screen_->Find<SettingsBooksGroups>();
    gui::NumberEdit* year = h.StartYear();
    gui::ComboBox* month = h.StartQ1();
    ASSERT_NE(year, nullptr);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(year->Value(), 2026);
    EXPECT_EQ(month->CurrentIndex(), -1);  // "January" is none of the abbreviations

    auto books = Books("First", 2020, 4);
    ReloadAccount(AccountRegistry(), books);
    EXPECT_EQ(year->Value(), 2020);
    EXPECT_EQ(month->CurrentIndex(), 3);
    EXPECT_FALSE(h.BusyLoading());
    EXPECT_FALSE(books->IsChanged());
    ASSERT_TRUE(month->SetCurrentIndex(5));
    ASSERT_TRUE(year->SetValue(2022));
    EXPECT_EQ(books->StartQ1, 6);
    EXPECT_EQ(books->StartYear, 2022);
    EXPECT_TRUE(books->IsChanged());

    // Books out of range show empty controls.
    ReloadAccount(AccountRegistry(), Books("Second", 0, 13));
    EXPECT_EQ(month->CurrentIndex(), -1);
    EXPECT_EQ(year->InnerEdit()->Text(), "");
}

TEST_F(SettingsScreenTest, TheCompanyFollowsAsTypedAndIsSetWhenEditingFinishes) {
    Build();
    SettingsBooksGroups& h = *screen_->Find<SettingsBooksGroups>();
    gui::LineEdit* contactID = h.CompanyContactID();
    gui::LineEdit* title = h.CompanyTitle();
    ASSERT_NE(contactID, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->Enabled());

    auto books = Books("Shop", 2024, 1);
    AddContact(*books, "Acme", "Acme NV");
    ReloadAccount(AccountRegistry(), books);
    // An empty CompanyID becomes the folder's ID, and that company a contact of its name.
    EXPECT_EQ(contactID->Text(), "Shop");
    EXPECT_EQ(title->Text(), "Shop");

    // While typing the fields follow; finished, the contact is the company.
    ASSERT_TRUE(contactID->SetText("ACME"));
    EXPECT_EQ(title->Text(), "Acme NV");
    EXPECT_EQ(h.CompanyStreet()->Text(), "Kerkstraat 1");
    EXPECT_EQ(h.CompanyCity()->Text(), "Gent");
    EXPECT_EQ(books->CompanyID, "Shop");
    Finish(*contactID);
    EXPECT_EQ(books->CompanyID, "Acme");
}

TEST_F(SettingsScreenTest, FavouritesAreSetByTheButtonsAndByExistingPaths) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("kept");
    Build();
    gui::LineEdit* f5 = Control<gui::LineEdit>("Directory Favorites", 0);
    gui::LineEdit* f9 = Control<gui::LineEdit>("File Favorites", 0);
    gui::PushButton* setF6 = Control<gui::PushButton>("Directory Favorites", 1);
    gui::PushButton* setF9 = Control<gui::PushButton>("File Favorites", 0);
    ASSERT_TRUE(f5 && f9 && setF6 && setF9);
    KestrelSettings& settings = kestrelSettings();
    auto dirs = [&] { return settings.Exclusive([&] { return settings.Favorite.Dir; }); };
    auto files = [&] { return settings.Exclusive([&] { return settings.Favorite.File; }); };

    ASSERT_TRUE(f5->SetText(temp / "kept"));
    Finish(*f5);
    EXPECT_EQ(dirs()[0], temp / "kept");
    ASSERT_TRUE(f5->SetText(temp / "missing"));
    Finish(*f5);
    EXPECT_EQ(dirs()[0], temp / "kept");
    EXPECT_EQ(f5->Text(), temp / "missing");

    // "set": the current folder (whatever it is, none included) on Yes, nothing on No.
    const std::string current = page_->program.current.Folder.Get();
    settings.Exclusive([&] { settings.Favorite.Dir[1] = "C:\\old"; });
    asker_->Push(false);
    ::SendMessageW(setF6->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(dirs()[1], "C:\\old");
    asker_->Push(true);
    ::SendMessageW(setF6->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(dirs()[1], current);
    EXPECT_EQ(Control<gui::LineEdit>("Directory Favorites", 1)->Text(), current);

    // No current file (in a fresh run): a confirmed "set" clears the favourite.
    const std::string file = page_->program.current.File.Get();
    settings.Exclusive([&] { settings.Favorite.File[0] = "C:\\old.txt"; });
    asker_->Push(true);
    ::SendMessageW(setF9->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(files()[0], file);
    EXPECT_EQ(f9->Text(), file);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Assign current directory to function Key",
                                        "Confirm: Assign current directory to function Key",
                                        "Confirm: Assign current document to function Key"}));
}

// The page stands in the main window's Settings tab; with KESTREL_SHOT set the window stays up
// on that tab for a look.
TEST(SettingsTab, TheMainWindowsSettingsTabHoldsThePage) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.ViewSettings = true; });
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    int views = 0;
    std::vector<std::string> titles;
    gui::Rectangle viewSize, pageSize;
    TestProgram program;
    std::thread task([&] {
        // Open once this run's window has been built (an earlier run's window may exist).
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            gui::TabPage* page = program.context.window.settingsTabs[4];
            GotoTab(program.context.window, program.context.current, {kTabSettings});
            auto found = ChildrenOf<gui::ScrollView>(page->Children());
            views = static_cast<int>(found.size());
            if (found.empty()) return;
            for (auto* group : ChildrenOf<gui::GroupBox>(found[0]->Children())) {
                titles.push_back(group->Title());
            }
        });
        // Once the page has shown, its scroll view fills it (it stood at 0 by 0 and the page
        // showed blank grey).
        OnGui([&] {
            gui::TabPage* page = program.context.window.settingsTabs[4];
            auto found = ChildrenOf<gui::ScrollView>(page->Children());
            if (!found.empty()) viewSize = found[0]->BoundsPixels();
            pageSize = page->ClientBoundsPixels();
        });
        if (gui::testing::Looking()) {
            std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] { settings.ViewSettings = false; });
    EXPECT_EQ(views, 1);
    EXPECT_GT(viewSize.Width, pageSize.Width / 2);
    EXPECT_GT(viewSize.Height, pageSize.Height / 2);
    ASSERT_GE(titles.size(), 6u);
    EXPECT_EQ(titles[0], "Who am I");
    EXPECT_EQ(titles[5], "File Favorites");
}

}  // namespace
}  // namespace kestrel
