#pragma once
// The program session: the one way a program context is made, for the program and its tests
// alike, with what a run brings of its own and what the session owns.

#include <memory>

#include "data/Dir.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramNavigation.h"
#include "kestrel/app/ProgramPaneBooks.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/core/BooksTables.h"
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
// settings record, books and mirror and the areas given, with the books' shared tables, the
// current values, the navigation, the file panes, the docked viewers and the main window's
// widgets it owns. Made and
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
    // Before the panes, whose bookings pane shows them, and after them when the session ends.
    BooksTables booksTables_;
    MainWindowParts window_;
    CurrentPaths current_;
    SidePanes panes_;
    ProgramNavigation navigation_;
    std::unique_ptr<ProgramViewTabs> viewTabs_;
    ProgramContext context_;
};

}  // namespace kestrel
