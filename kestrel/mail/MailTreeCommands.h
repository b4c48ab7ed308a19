#pragma once
// The folder tree's context menu and its folder commands: refresh and rebuild the current
// folder's list, expunge its mails, switch it between view and ordinary folder, create a folder
// below it, move, rename and delete it. The names are checked and the questions asked on the GUI
// thread; the server work runs on the engine, and only once the server did it does the tree
// change. A server's refusal shows its words in a warning and leaves the tree and the current
// folder as they were. GUI thread only.

#include "gui/core/action.h"
#include "kestrel/mail/core/MailEngine.h"

namespace kestrel {

class MailScreen;

class MailTreeCommands {
  public:
    // Puts the context menu on the screen's tree; `engine` may be null (the folder commands then
    // only speak that they did nothing).
    MailTreeCommands(MailScreen& screen, mail::MailEngine* engine);

    // Lists the current folder's next missing block, or for an account's root every folder that
    // is not complete; the tree and the list follow once the engine is done.
    void Refresh();
    // Fetches the current folder's whole list again, after a question above a hundred messages;
    // for an account's root the same as Refresh.
    void Rebuild();
    // Makes the current folder a view or an ordinary folder again, after a question.
    void ToggleView();
    // The current folder changed: the "is View" check mark follows it.
    void CheckMarks();
    // A new folder below the current one (an account's root included) becomes current.
    void Create();
    // Moves the current folder with its sub-folders below another folder of its account, chosen
    // from a list; it stays current. A folder the server cannot be asked about, no other
    // folder to go to or a cancelled choice speaks "Not moved".
    void Move();
    // Renames the current folder on the server; a root, a folder the server cannot be asked about
    // (a locked account, a folder never made there) or a refused name speaks "Not renamed".
    void Rename();
    // Deletes the current folder and what lies below it, after one question, or three when they
    // hold mails; the account's root becomes current.
    void Delete();
    // The list's expunge, on the current mail's folder.
    void Expunge();
    // The filter list of the current folder's account: its views, or its actions.
    void EditFilters(bool isView);

    // The menu's entries, by their text ("Archives" stays, disabled).
    const gui::ActionPtr& ArchivesEntry() const { return archives_; }
    const gui::ActionPtr& ViewEntry() const { return isView_; }

  private:
    // The folder left the tree: the account's root becomes current and its tree is shown anew.
    void Removed(mail::MailMap& folder);

    MailScreen& screen_;
    mail::MailEngine* engine_;
    gui::ActionPtr archives_, isView_;
};

}  // namespace kestrel
