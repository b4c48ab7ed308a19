#pragma once
// What the program's areas reach of the running program: made once by RunKestrel, handed down to
// the main window and through it to what it builds; a test makes its own the same way
// (ProgramSession). Every member is a service the program needs, so none is optional, and each
// outlives the main window's run.

#include <chrono>
#include <memory>

#include "data/Dir.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramNavigation.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/files/core/PaneBooks.h"
#include "kestrel/mail/core/MailEngine.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/shell/core/Navigation.h"
#include "kestrel/shell/core/UpdateCheck.h"
#include "kestrel/shell/core/WeatherService.h"
#include "kestrel/speech/SpeechServices.h"
#include "pdfview/PdfLibrary.h"

namespace kestrel {

class ProgramViewTabs;

struct ProgramContext {
    KestrelSettings& settings;        // the settings record
    BooksRegistry& books;             // the open books and the current ones
    data::DirTree& files;             // the program's mirror of the folders
    CurrentPaths& current;            // the current folder and file, which screens subscribe to
    Navigation& navigation;           // to a folder, a file, a main tab; the status line
    UpdateCheck& updates;             // the software update checks
    SpeechServices& speech;           // the Speak menu, its check marks, the sound folder and IDs
    WeatherService& weather;          // About ▸ "Weather", the place lookup, the forecast's reset
    PaneBooks& paneBooks;             // what the file panes ask of the current books
    SidePanes& panes;                 // the folder tree and the file table of the main window
    ProgramViewTabs& viewTabs;        // the outside viewers docked in the View tab
    MainWindowParts& window;          // the main window's widgets, while it runs
    ProgramTasks& tasks;              // the background tasks, joined before the program ends
    AreaContext& area;                // what every area takes when it is made
    Diary* diary = nullptr;           // the loaded diary; none: the Diary tab stays empty
    mail::MailModel* mail = nullptr;  // the mail engine's accounts; none: the Email tab is empty
    mail::MailEngine* mailEngine = nullptr;  // lists and downloads; none: the tab only shows
    ProgramMedia* media = nullptr;  // the playlists and guides; none: the Play List page is empty
    std::shared_ptr<pdfview::PdfLibrary> pdf;  // none: PDF files can't be shown
    // The grid on which the bookings pane watches the current folder settle (BooksPaneMonitor).
    std::chrono::milliseconds booksPaneTick = BooksPaneMonitor::kTick;
};

// The file panes' view of the program's current books. New books are refused in the mail
// engine's folders (none without the mail engine).
class ProgramPaneBooks final : public PaneBooks {
  public:
    explicit ProgramPaneBooks(const mail::MailModel* mail = nullptr) : mail_(mail) {}
    bool HasBooks() const override;
    void NewPeriod() override;
    void CreateBooks(data::Dir* dir) override;
    void AskLabel(std::string_view question, std::string& label) override;
    void CleanupComments() override;

  private:
    const mail::MailModel* mail_;
};

// What a run brings of its own: the update checks, the speech, the weather, the books the panes
// ask (the program's, or a test's) and the list of background tasks it joins at its end.
struct ProgramAreas {
    UpdateCheck& updates;
    SpeechServices& speech;
    WeatherService& weather;
    PaneBooks& paneBooks;
    ProgramTasks& tasks;
    Diary* diary = nullptr;
    mail::MailModel* mail = nullptr;
    mail::MailEngine* mailEngine = nullptr;
    ProgramMedia* media = nullptr;
    std::shared_ptr<pdfview::PdfLibrary> pdf;
};

// The one way a program context is made, for the program and its tests alike: over the process's
// settings record, books and mirror and the areas given, with the current values, the
// navigation, the file panes, the docked viewers and the main window's widgets it owns. Made and
// ended on the GUI thread, before and after the main window's run; one at a time.
class ProgramSession {
  public:
    explicit ProgramSession(ProgramAreas areas);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    ProgramContext& Context() { return context_; }

  private:
    ProgramAreaServices areaServices_;
    MainWindowParts window_;
    CurrentPaths current_;
    SidePanes panes_;
    ProgramNavigation navigation_;
    std::unique_ptr<ProgramViewTabs> viewTabs_;
    ProgramContext context_;
};

}  // namespace kestrel
