#pragma once
// What every area of the program takes when kestrel/app makes it: the program's services, each
// owned by the program and outliving what is made with them. Declarations only, so that every
// area may take it without reaching the others.
//
// Threads: the settings record is read and written on the GUI thread, where the Settings tab's
// binders write it without its lock; a task gets the values it needs as it starts, or reads and
// writes single fields under the record's lock (KestrelSettings::Exclusive). The asker, the
// speech, the GUI hand-over, the status line, the clock, the task starter and the document types
// may be used from any thread; the books, the mail accounts and the file tree belong to the GUI
// thread.

#include <functional>

namespace data {
class DirTree;
class Time;
}  // namespace data

namespace kestrel {

class Asker;
class Assist;
class BooksRegistry;
class FileTypeRegistry;
class GuiHandOver;
class KestrelSettings;
class StatusBar;
namespace mail {
class MailModel;
}  // namespace mail

// Runs work on a background task that the program joins before it ends.
using TaskStarter = std::function<void(std::function<void()>)>;
// The program's local time, which tests set (data::Now).
using ProgramClock = std::function<data::Time()>;

struct AreaContext {
    KestrelSettings& settings;  // the settings record
    Asker& asker;               // the questions to the user (Ask.h)
    Assist& speech;             // spoken feedback and sound cues (Assist.h)
    GuiHandOver& gui;           // the one hand-over of work to the GUI thread (GuiHandOver.h)
    StatusBar& status;          // the main window's status line (StatusBar.h)
    ProgramClock clock;
    TaskStarter tasks;
    data::DirTree& files;     // the program's mirror of the folders
    FileTypeRegistry& types;  // the document types of its files (DocumentTypes.h)
    // The open books and the current ones, and the mail accounts: the program always gives the
    // books, and the accounts once the mail engine is made; the tests of an area, which can't
    // reach either, give neither.
    BooksRegistry* books = nullptr;
    mail::MailModel* mail = nullptr;
};

}  // namespace kestrel
