#pragma once
// What the program's areas reach of the running program: made once by RunKestrel, handed down to
// the main window and through it to what it builds; a test makes its own the same way
// (ProgramSession.h). Every member is a service the program needs, so none is optional, and each
// outlives the main window's run. Declared, not defined, here: every module of the program takes
// the context, and includes the headers of the members it uses.

#include <chrono>
#include <memory>

#include "kestrel/books/core/BooksPaneMonitor.h"

namespace data {
class DirTree;
}
namespace pdfview {
class PdfLibrary;
}

namespace kestrel {

struct AreaContext;
class BooksRegistry;
struct BooksTables;
class CurrentPaths;
class Diary;
class KestrelSettings;
struct MainWindowParts;
class Navigation;
class PaneBooks;
class ProgramMedia;
class ProgramTasks;
class ProgramViewTabs;
class SidePanes;
class SpeechServices;
class UpdateCheck;
class WeatherService;
namespace mail {
class MailEngine;
class MailModel;
}  // namespace mail

struct ProgramContext {
    KestrelSettings& settings;        // the settings record
    BooksRegistry& books;             // the open books and the current ones
    BooksTables& booksTables;         // the bookings listed and the balance shown of the books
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

}  // namespace kestrel
