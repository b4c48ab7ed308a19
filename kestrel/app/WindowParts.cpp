/*
 * Keeps the main window's widgets in step with the stored settings. A View menu switch changes the
 * settings first, and CheckViewSettings then reads them back and applies them to the panes, the
 * check marks and the settings tabs, so the widgets follow the settings and not the reverse. The
 * panes' views are built on that same path, the first time the panes are to show. Settings are
 * read and changed inside settings.Exclusive, and the widgets are updated after it has returned.
 */
#include "kestrel/app/WindowParts.h"

#include <algorithm>
#include <utility>

#include "data/Log.h"
#include "gui/core/widgetlayout.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/shell/core/MainTabs.h"
#include "kestrel/shell/core/Navigation.h"
#include "kestrel/speech/SpeechServices.h"

namespace kestrel {
namespace {

// Whether the side panes show: the slender layout's stack of them, else the first pane.
bool ShowingNav(const MainWindowParts& h) {
    // With neither a stack nor a first pane the answer is true.
    gui::WidgetBase* panes = h.comSplit ? h.comSplit : h.com[0];
    return !panes || gui::OwnVisible(*panes);
}

// Builds the side panes' views that wait for the panes to show, in one layout pass.
void BuildPaneViews(MainWindowParts& h) {
    // A builder that has run leaves an empty slot, so once all have run this returns without
    // touching the layout.
    if (std::none_of(h.paneViews.begin(), h.paneViews.end(),
                     [](const std::function<void()>& build) { return bool(build); }))
        return;
    gui::Composite* client = h.mainWindow ? h.mainWindow->ClientComposite() : nullptr;
    // Also true when there is no client, which keeps both SetSuspended calls off a null pointer. A
    // layout that was already suspended stays so for whoever suspended it.
    const bool held = !client || client->Suspended();
    if (!held) client->SetSuspended(true);
    for (std::function<void()>& build : h.paneViews) {
        // The slot is emptied before its builder runs, so a builder that leads back here is not
        // run twice.
        if (const std::function<void()> view = std::exchange(build, {})) view();
    }
    if (!held) client->SetSuspended(false);
}

}  // namespace

void CloseProgram(const MainWindowParts& window) {
    if (window.mainWindow && !window.mainWindow->IsDisposed()) {
        window.mainWindow->SendMessage(WM_CLOSE, 0, 0);
    }
}

void CheckViewSettings(MainWindowParts& h) {
    if (IsDebugMode()) {
        data::Log("CheckViewSettings");
    }
    KestrelSettings& settings = kestrelSettings();
    // One call copies the fields together, so they belong to the same moment. The other fields of
    // the copy keep their defaults: a setting used below must be copied here first.
    SettingsFields view = settings.Exclusive([&] {
        SettingsFields copy;
        copy.ViewNav = settings.ViewNav;
        copy.ViewSettings = settings.ViewSettings;
        copy.ViewSelectedFiles = settings.ViewSelectedFiles;
        copy.ViewFileInExplorer = settings.ViewFileInExplorer;
        copy.ViewFileInEditor = settings.ViewFileInEditor;
        copy.ViewDeleted = settings.ViewDeleted;
        copy.Visual = settings.Visual;
        return copy;
    });
    // Built before the panes are made visible, so they do not appear empty.
    if (view.ViewNav) BuildPaneViews(h);
    if (view.ViewNav != ShowingNav(h)) {
        if (h.comSplit) {
            h.comSplit->SetVisible(view.ViewNav);
        } else {
            for (gui::WidgetBase* pane : h.com) {
                if (pane) {
                    pane->SetVisible(view.ViewNav);
                }
            }
        }
    }
    if (view.ViewNav) {
        // Comes after the panes are shown, because SetBookingsVisible does nothing while they are
        // hidden, and the loop above may just have shown a bookings pane that should stay hidden.
        SetBookingsVisible(h, CurrentAccount() != nullptr);
    }
    const std::pair<gui::ActionPtr*, bool> marks[] = {
        {&h.actionViewNav, view.ViewNav},
        {&h.actionViewSettings, view.ViewSettings},
        {&h.actionViewSelected, view.ViewSelectedFiles},
        {&h.actionViewExplorer, view.ViewFileInExplorer},
        {&h.actionViewEditor, view.ViewFileInEditor},
        {&h.actionViewDeleted, view.ViewDeleted},
    };
    for (const auto& [action, checked] : marks) {
        if (*action) {
            (void)(*action)->SetChecked(checked);
        }
    }
    if (!h.mainTabs || !h.settingsTabs[0]) {
        return;
    }
    gui::TabPageList& pages = *h.mainTabs->Pages();
    // The first settings tab stands for the whole group, since the loops below add or remove them
    // together.
    switch (SettingsTabsChangeFor(view.ViewSettings, pages.Contains(*h.settingsTabs[0]))) {
        case SettingsTabsChange::Append:
            for (gui::TabPage* page : h.settingsTabs) {
                (void)pages.Add(*page);
            }
            break;
        case SettingsTabsChange::Remove: {
            // Taking a page out makes the first page current: the page that was current (the
            // restored main tab at the start) stays so when it is not one of those taken out.
            const int index = h.mainTabs->CurrentIndex();
            // The page is remembered, not its index, because removals shift the indexes: a page at
            // 7 with the five settings tabs before it ends up at 2.
            gui::TabPage* current = index >= 0 ? &pages.At(index) : nullptr;
            for (gui::TabPage* page : h.settingsTabs) {
                (void)pages.Remove(*page);
            }
            if (current && pages.Contains(*current)) {
                (void)h.mainTabs->SetCurrentIndex(pages.Index(*current));
            }
            break;
        }
        case SettingsTabsChange::None:
            break;
    }
}

void SetBookingsVisible(MainWindowParts& h, bool books) {
    if (!h.com[2] || !ShowingNav(h)) {
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    // The setting is read only when there are no books; the pane hides only if it is then set.
    const bool show =
        books || !settings.Exclusive([&] { return settings.Visual.HideBookingTable; });
    // Only the pane is compared, so the comment boxes change only together with it.
    if (gui::OwnVisible(*h.com[2]) == show) {
        return;
    }
    h.com[2]->SetVisible(show);
    for (gui::TextEdit* comment : {h.dirComment, h.fileComment}) {
        if (comment) {
            comment->SetVisible(show);
        }
    }
}

void CheckSpeechSettings(SpeechServices& speech) {
    if (IsDebugMode()) {
        data::Log("CheckSpeechSettings");
    }
    speech.CheckSpeechSettings();
}

void CheckDiarySettings(MainWindowParts& window) {
    // A Diary tab not yet shown marks its options when it is built.
    if (window.diaryScreen) window.diaryScreen->CheckDiarySettings();
}

void ToggleView(MainWindowParts& window, Navigation& navigation, ViewToggle toggle) {
    KestrelSettings& settings = kestrelSettings();
    // Switching and reading in one call makes settingsOn the result of this very switch.
    bool settingsOn = settings.Exclusive([&] {
        ApplyViewToggle(settings, toggle);
        return settings.ViewSettings;
    });
    CheckViewSettings(window);
    // Must follow CheckViewSettings, which puts the settings tabs into the row. Switching them off
    // navigates nowhere.
    if (toggle == ViewToggle::Settings && settingsOn) {
        navigation.ShowTab("Settings");
    }
    if (auto viewTab = ViewTabAfter(toggle); viewTab && window.viewTabs) {
        navigation.ShowTab("View");
        (void)window.viewTabs->SetCurrentIndex(*viewTab);
    }
}

}  // namespace kestrel
