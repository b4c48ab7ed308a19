// A user's first books, through the real Kestrel.exe, the keyboard and the mouse alone: from new
// books in a folder whose name holds "é" to a restart that finds everything made.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Time.h"
#include "kestrel/app/KestrelControls_test.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/ScreenPicture_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::RegisteredRecordingVoice;
using namespace std::chrono_literals;

// The process's window in front other than `shown` (a dialog the last keys opened), once it
// waits for input; null after a minute.
HWND WaitForDialogInFront(const StartedKestrel& kestrel, HWND shown) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        HWND front = ::GetForegroundWindow();
        DWORD process = 0;
        ::GetWindowThreadProcessId(front, &process);
        if (front && front != shown && process == kestrel.id && ::IsWindowVisible(front)) {
            ::WaitForInputIdle(kestrel.process.get(), 60'000);
            ProgramIdle(front);
            return front;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no dialog came to the front";
    return nullptr;
}

// What the user sees of the program's input: the window in front and the control with the focus,
// for a message.
std::string InputDescribed(HWND main) {
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info);
    wchar_t focus[64] = {}, front[64] = {};
    ::GetClassNameW(info.hwndFocus, focus, 64);
    ::GetClassNameW(::GetForegroundWindow(), front, 64);
    return "in front \"" + WindowText(::GetForegroundWindow()) + "\" (" + data::Utf8(front) +
           "), focus on " + data::Utf8(focus);
}

// Chooses the entry of the main window's menu by its letters, as the user does: Alt and the
// menu's letter, then the entries' letters; returns the window the entry opened, titled so.
// When the entries' letters were lost (none opened it and no menu shows any more: under load a
// menu opened just after the Periods page showed was seen to close unused), the entry is chosen
// again from the start.
HWND FromMenu(const StartedKestrel& kestrel, HWND main, WORD menu,
              std::initializer_list<WORD> entries, std::wstring_view title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!OpenMenu(kestrel, main, menu)) return nullptr;
        Type(main, 0, entries);
        HWND front = nullptr;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            front = ::GetForegroundWindow();
            DWORD process = 0;
            ::GetWindowThreadProcessId(front, &process);
            wchar_t text[256] = {};
            ::GetWindowTextW(front, text, 256);
            if (front != main && process == kestrel.id && ::IsWindowVisible(front) &&
                std::wstring_view(text).starts_with(title)) {
                ::WaitForInputIdle(kestrel.process.get(), 60'000);
                ProgramIdle(front);
                return front;
            }
            if (!MenuShows(kestrel.id) && std::chrono::steady_clock::now() > end - 15s) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "no \"%s\" from the menu (%s, a menu %s): chosen again\n",
                     data::Utf8(title).c_str(), InputDescribed(main).c_str(),
                     MenuShows(kestrel.id) ? "shows" : "does not show");
        if (MenuShows(kestrel.id))
            Type(::GetForegroundWindow(), 0, {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    }
    ADD_FAILURE() << "no window \"" << data::Utf8(title) << "\" from the menu; "
                  << InputDescribed(main);
    return nullptr;
}

// The main tabs: the window's tab control of the most tabs.
HWND MainTabsOf(HWND main) {
    HWND most = nullptr;
    LRESULT count = 0;
    for (HWND tabs : ChildWindows(main, WC_TABCONTROLW)) {
        if (const LRESULT here = ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0); here > count) {
            most = tabs;
            count = here;
        }
    }
    return most;
}

// The innermost shown window at the middle of the main tabs' page, as the mouse finds it: the
// page's own table or tree.
HWND ShownPageView(HWND main) {
    RECT placed{};
    ::GetWindowRect(MainTabsOf(main), &placed);
    return ::WindowFromPoint({(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2});
}

// The books file of the folder as read from disk, or null.
std::unique_ptr<Account> BooksFileOf(const std::string& folder) {
    auto books = std::make_unique<Account>(InstalledBooksAsker(), nullptr, folder, "");
    if (!data::LoadJSON(data::JoinPath(folder, std::string(kBooksFileName)), *books, true))
        return nullptr;
    return books;
}

// Waits for the dialog the last input opened and types the texts into its edit fields (of the
// window class "Edit", combo boxes' edits among them) by their place among them, clicking into
// each first as the user does.
HWND FillDialog(const StartedKestrel& kestrel, HWND shown, std::wstring_view title,
                const std::vector<std::pair<std::size_t, std::string>>& typed) {
    HWND dialog = WaitForFront(kestrel, shown, title);
    if (!dialog) return nullptr;
    const std::vector<HWND> fields = ChildWindows(dialog, L"Edit");
    for (const auto& [field, text] : typed) {
        EXPECT_LT(field, fields.size()) << data::Utf8(title);
        if (field >= fields.size() || !ClickInto(fields[field])) return nullptr;
        // What the field held is replaced.
        Type(dialog, 0, {VK_END});
        Type(dialog, VK_SHIFT, {VK_HOME});
        Type(dialog, 0, {VK_DELETE});
        TypeText(dialog, text);
    }
    return dialog;
}

// Presses the dialog's OK and waits until it is gone.
void PressOK(const StartedKestrel& kestrel, HWND dialog, std::wstring_view title) {
    EXPECT_TRUE(PressButton(ButtonOf(dialog, "OK"))) << data::Utf8(title);
    EXPECT_TRUE(WaitForNoWindow(kestrel, title)) << data::Utf8(title) << " stayed";
}

// The texts of the column of the list that shows the page's middle, once it shows that many
// rows; what it shows after a minute otherwise.
std::vector<std::string> PageColumn(HWND main, HANDLE process, int column, std::size_t rows) {
    std::vector<std::string> texts;
    WaitUntil([&] {
        texts = ColumnTexts(ShownPageView(main), process, column);
        return texts.size() == rows;
    });
    return texts;
}

// A new user's first books, through the real Kestrel.exe, its keys and its mouse alone: books
// made from the File menu in a new folder named with an accent; a month period; a label and a
// booking type with VAT; three bookings in the month, one for a new contact, one of the VAT type,
// with a debit and a credit bill; every books page and sub-tab visited; Ctrl+S; a close and a new
// start. Every item shows again and is in the books file once, nothing else was added, and the
// file before the save lies beside it under its dated name.
TEST(KestrelJourney, NewBooksWithAPeriodBookingsBillsAndMasterDataAreKeptAcrossARestart) {
    PrivateSettingsFolder settings;
    settings.WriteSettings([](KestrelSettings& record) {
        record.ViewNav = true;
        record.ViewSettings = true;
    });
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Winkel Caf\xc3\xa9");
    const std::string folder = temp / "Winkel Caf\xc3\xa9";
    RegisteredRecordingVoice voice;
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel({folder});
    ASSERT_TRUE(kestrel);
    HANDLE process = kestrel->process.get();
    HWND main = WaitForTitle(*kestrel, L"QVN Kestrel");
    ASSERT_TRUE(main);
    ASSERT_TRUE(OpenMenu(*kestrel, main, 'F'));
    Type(main, 0, {'A', VK_DOWN, VK_DOWN, VK_RETURN});
    HWND dialog = WaitForDialogInFront(*kestrel, main);
    ASSERT_TRUE(dialog);
    Type(dialog, 0, {'Y'});
    for (int choice = 0; choice < 3; ++choice) {
        HWND next = WaitForDialogInFront(*kestrel, dialog);
        if (next == main) next = WaitForDialogInFront(*kestrel, main);
        ASSERT_TRUE(next) << "choice " << choice;
        dialog = next;
        Type(dialog, 0, {VK_RETURN});
    }
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Question"));
    ASSERT_TRUE(WaitForFileCount(folder, 1));
    std::vector<std::string> periodsMade;
    if (auto books = BooksFileOf(folder)) periodsMade = books->ListPeriodID();

    // The month of today, "In": File ▸ Account ▸ "Create Account Period", its words chosen in
    // the lists, unlocked.
    const data::Time today = data::Now();
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Periods"); }));
    ::WaitForInputIdle(process, 60'000);
    dialog = FromMenu(*kestrel, main, 'F', {'A', 'P'}, L"Period");
    ASSERT_TRUE(dialog);
    {
        const int month = today.Month();
        const std::vector<HWND> lists = ChildWindows(dialog, L"ListBox");
        ASSERT_EQ(lists.size(), 4u);
        const auto choose = [&](HWND list, WORD first, int downs) {
            ASSERT_TRUE(ClickInto(list));
            Type(dialog, 0, {first});
            for (int i = 0; i < downs; ++i)
                Type(dialog, 0, {VK_DOWN});
        };
        choose(lists[0], VK_END, 0);
        choose(lists[1], VK_HOME, (month - 1) / 3 + 1);
        choose(lists[2], VK_HOME, month - 1);
        choose(lists[3], VK_HOME, 0);
        // A new period comes locked: the user opens it for bookings.
        for (HWND box : ChildWindows(dialog, L"Button")) {
            if ((::GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
                const LRESULT before = ::SendMessageW(box, BM_GETCHECK, 0, 0);
                ASSERT_TRUE(PressButton(box));
                EXPECT_TRUE(
                    WaitUntil([&] { return ::SendMessageW(box, BM_GETCHECK, 0, 0) != before; }));
                break;
            }
        }
        SavePicture(dialog, "period-dialog");
        PressOK(*kestrel, dialog, L"Period");
    }

    // A label on Styles ▸ Labels.
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Styles"); }));
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Labels"); }));
    ASSERT_TRUE(ClickInto(ShownPageView(main)));
    Type(main, 0, {VK_INSERT});
    dialog = FillDialog(*kestrel, main, L"Label", {{0, "vip"}, {1, "Vaste klant"}});
    ASSERT_TRUE(dialog);
    PressOK(*kestrel, dialog, L"Label");
    SavePicture(main, "labels");

    // A booking type with VAT on Booking types: 21 % of a sale to the VAT owed.
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Booking types"); }));
    ASSERT_TRUE(ClickInto(ShownPageView(main)));
    Type(main, 0, {VK_INSERT});
    dialog = FillDialog(*kestrel, main, L"Booking Type",
                        {{0, "V21"}, {1, "Verkoop btw 21%"}, {4, "400"}, {5, "451"}, {6, "21"}});
    ASSERT_TRUE(dialog);
    SavePicture(dialog, "bookingtype-dialog");
    PressOK(*kestrel, dialog, L"Booking Type");
    SavePicture(main, "bookingtypes");

    // The new period chosen on Periods: its folder opens, and the bookings pane books in it.
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Periods"); }));
    const std::string monthIn = [&] {
        const std::vector<std::string> ids = PageColumn(main, process, 1, periodsMade.size() + 1);
        const auto found =
            std::ranges::find_if(ids, [](const std::string& id) { return id.ends_with(" In"); });
        return found == ids.end() ? std::string() : *found;
    }();
    ASSERT_FALSE(monthIn.empty());
    {
        const std::vector<std::string> ids = ColumnTexts(ShownPageView(main), process, 1);
        ASSERT_TRUE(ClickRow(ShownPageView(main), process,
                             static_cast<int>(std::ranges::find(ids, monthIn) - ids.begin())));
    }
    // The period's folder opens a moment after its row is chosen; the panes then name it.
    const std::string paneTitle = "Bookings # Winkel Caf\xc3\xa9 " + monthIn;
    ASSERT_TRUE(WaitUntil([&] {
        return std::ranges::any_of(ChildWindows(main, L"Static"),
                                   [&](HWND label) { return WindowText(label) == paneTitle; });
    })) << paneTitle;
    HWND bookings = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        bookings = ListWithColumn(main, process, L"Title", 1);
        return bookings != nullptr;
    }));
    // Contact, Money, ID, Title, PeriodID, Document, Bank, Label: the dialog's edits.
    const auto book = [&](std::vector<std::pair<std::size_t, std::string>> typed) {
        ASSERT_TRUE(ClickInto(bookings));
        Type(main, 0, {VK_INSERT});
        HWND booking = FillDialog(*kestrel, main, L"Booking", typed);
        ASSERT_TRUE(booking);
        SavePicture(booking, "booking-dialog");
        ASSERT_TRUE(PressButton(ButtonOf(booking, "OK")));
    };
    // A sale to a new customer: the contact dialog follows for the new ID, its name typed.
    book({{0, "KlantEen"}, {1, "121.00"}, {2, "700"}, {3, "Koffie"}});
    dialog = FillDialog(*kestrel, main, L"Contact", {{1, "Klant \xc3\xa9\xc3\xa9n"}});
    ASSERT_TRUE(dialog);
    SavePicture(dialog, "contact-dialog");
    PressOK(*kestrel, dialog, L"Contact");
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Booking"));
    // Its bill on Bills ▸ Debit (+), then a sale with VAT and its bill on Credit (-).
    const auto bill = [&](const wchar_t* side) {
        ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Bills"); }));
        ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, side); }));
        ASSERT_TRUE(ClickInto(ShownPageView(main)));
        Type(main, 0, {VK_INSERT});
        HWND billDialog = WaitForFront(*kestrel, main, L"Bill");
        ASSERT_TRUE(billDialog);
        SavePicture(billDialog, "bill-dialog");
        PressOK(*kestrel, billDialog, L"Bill");
    };
    bill(L"Debit (+)");
    book({{0, "KlantEen"}, {1, "60.50"}, {2, "V21"}, {3, "Lunch"}, {7, "vip"}});
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Booking"));
    bill(L"Credit (-)");
    book({{1, "10.00"}, {2, "700"}, {3, "Taart"}});
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Booking"));
    EXPECT_EQ(ColumnTexts(bookings, process, 1),
              (std::vector<std::string>{"Koffie", "Lunch", "Taart"}));

    // Every books page and sub-tab shows its own table: the header of the view at the page's
    // middle.
    const std::pair<const wchar_t*, const wchar_t*> pages[] = {
        {L"Balance", nullptr},       {L"Bills", L"Debit (+)"},      {L"Bills", L"Credit (-)"},
        {L"Bills", L"Bank (=)"},     {L"Contacts", L"Booking"},     {L"Contacts", L"Email"},
        {L"Periods", nullptr},       {L"Post types", L"Tree view"}, {L"Post types", L"Table view"},
        {L"Booking types", nullptr}, {L"Styles", L"Labels"}};
    for (const auto& [tab, sub] : pages) {
        ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, tab); })) << data::Utf8(tab);
        if (sub) {
            // A click on the page's tab that went astray under load is made again.
            ASSERT_TRUE(WaitUntil([&] {
                if (ClickTab(main, process, sub)) return true;
                (void)ClickTab(main, process, tab);
                return false;
            })) << data::Utf8(sub)
                << "\n"
                << TabStripsDescribed(main, process);
        }
        ::WaitForInputIdle(process, 60'000);
        HWND view = nullptr;
        wchar_t name[64] = {};
        WaitUntil([&] {
            view = ShownPageView(main);
            ::GetClassNameW(view, name, 64);
            return std::wstring_view(name) == WC_LISTVIEWW ||
                   std::wstring_view(name) == WC_TREEVIEWW;
        });
        EXPECT_TRUE(std::wstring_view(name) == WC_LISTVIEWW ||
                    std::wstring_view(name) == WC_TREEVIEWW)
            << data::Utf8(tab) << " shows " << data::Utf8(name);
        SavePicture(main, data::Utf8(tab) + (sub ? " " + data::Utf8(sub) : std::string()));
    }

    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Periods"); }));
    ::WaitForInputIdle(process, 60'000);
    // The current folder follows the page's current period a moment after the page shows, and a
    // Ctrl+S that meets it can save nothing: it is typed again (a save with nothing changed
    // writes nothing).
    bool savedOnce = false;
    for (int attempt = 0; attempt < 3 && !savedOnce; ++attempt) {
        Type(main, VK_CONTROL, {'S'});
        savedOnce = WaitForFileCount(folder, 2, 10s);
        if (!savedOnce)
            std::fprintf(stderr, "Ctrl+S saved nothing (%s): typed again\n",
                         InputDescribed(main).c_str());
    }
    EXPECT_TRUE(savedOnce) << ::testing::PrintToString(Names(folder));
    const std::vector<std::string> saved = Names(folder);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
    // Nothing changed since the save: the close writes nothing.
    EXPECT_EQ(Names(folder), saved);

    // Started again: every item shows where it was made.
    kestrel = StartKestrel({folder});
    ASSERT_TRUE(kestrel);
    process = kestrel->process.get();
    main = WaitForTitle(*kestrel, L"QVN Kestrel");
    ASSERT_TRUE(main);
    const auto shownOn = [&](const wchar_t* tab, const wchar_t* sub, std::size_t rows) {
        EXPECT_TRUE(WaitUntil([&] { return ClickTab(main, process, tab); })) << data::Utf8(tab);
        if (sub) {
            EXPECT_TRUE(WaitUntil([&] { return ClickTab(main, process, sub); }));
        }
        return PageColumn(main, process, 0, rows);
    };
    std::vector<std::string> contactsShown = shownOn(L"Contacts", L"Booking", 2);
    std::ranges::sort(contactsShown);
    EXPECT_EQ(contactsShown, (std::vector<std::string>{"KlantEen", "Winkel Caf\xc3\xa9"}));
    EXPECT_EQ(shownOn(L"Booking types", nullptr, 1), std::vector<std::string>{"V21"});
    EXPECT_EQ(shownOn(L"Styles", L"Labels", 4),
              (std::vector<std::string>{"aankoop", "verkoop", "bank", "vip"}));
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Periods"); }));
    {
        const std::vector<std::string> ids = PageColumn(main, process, 1, periodsMade.size() + 1);
        EXPECT_EQ(ids.size(), periodsMade.size() + 1) << ::testing::PrintToString(ids);
        ASSERT_TRUE(ClickRow(ShownPageView(main), process,
                             static_cast<int>(std::ranges::find(ids, monthIn) - ids.begin())));
    }
    ASSERT_TRUE(WaitUntil([&] {
        return std::ranges::any_of(ChildWindows(main, L"Static"),
                                   [&](HWND label) { return WindowText(label) == paneTitle; });
    })) << paneTitle;
    bookings = ListWithColumn(main, process, L"Title", 1);
    std::vector<std::string> titles;
    EXPECT_TRUE(
        WaitUntil([&] { return (titles = ColumnTexts(bookings, process, 1)).size() == 3; }));
    std::ranges::sort(titles);  // in the order the table was last sorted by
    EXPECT_EQ(titles, (std::vector<std::string>{"Koffie", "Lunch", "Taart"}));
    EXPECT_EQ(shownOn(L"Bills", L"Debit (+)", 1), std::vector<std::string>{monthIn});
    EXPECT_EQ(shownOn(L"Bills", L"Credit (-)", 1), std::vector<std::string>{monthIn});
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);

    // On disk: the file before the save under its dated name beside the books, which hold every
    // item once and nothing the program added by itself.
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    EXPECT_TRUE(names[0].starts_with("Accounting.Bookings#") && names[0].ends_with(".kst"))
        << names[0];
    EXPECT_EQ(names[1], std::string(kBooksFileName));
    std::unique_ptr<Account> books = BooksFileOf(folder);
    ASSERT_TRUE(books);
    std::vector<std::string> periodsKept = periodsMade;
    periodsKept.push_back(monthIn);
    std::vector<std::string> periodsOnDisk = books->ListPeriodID();
    std::ranges::sort(periodsKept);
    std::ranges::sort(periodsOnDisk);
    EXPECT_EQ(periodsOnDisk, periodsKept);
    std::vector<std::string> contacts, types, labels, booked;
    for (const auto& contact : books->Contacts)
        contacts.push_back(contact->ID + "=" + contact->Title);
    std::ranges::sort(contacts);
    EXPECT_EQ(contacts, (std::vector<std::string>{"KlantEen=Klant \xc3\xa9\xc3\xa9n",
                                                  "Winkel Caf\xc3\xa9=Winkel Caf\xc3\xa9"}));
    for (const auto& type : books->BookingTypes)
        types.push_back(type->ID);
    EXPECT_EQ(types, std::vector<std::string>{"V21"});
    for (const ColorLabel& label : books->Labels.Items())
        labels.push_back(label.ID + "=" + label.Title);
    EXPECT_EQ(labels.back(), "vip=Vaste klant");
    EXPECT_EQ(labels.size(), 4u);
    for (const auto& booking : books->Bookings)
        booked.push_back(booking->ID + " " + booking->ContactID + " " + booking->Title + " " +
                         booking->Label + " " + booking->PeriodID);
    EXPECT_EQ(booked, (std::vector<std::string>{"700 KlantEen Koffie  " + monthIn,
                                                "V21 KlantEen Lunch vip " + monthIn,
                                                "700  Taart  " + monthIn}));
    EXPECT_EQ(books->Debit.size(), 1u);
    EXPECT_EQ(books->Credit.size(), 1u);
}

}  // namespace
}  // namespace kestrel
