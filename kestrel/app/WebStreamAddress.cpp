/*
 * Turns an address into a link file on disk and then tries to play it. The order matters: the file
 * is written, the folder refreshed and the file looked up in the tree before the player is asked,
 * so a failed start has a file object to delete. The session supplies the window and the current
 * folder, and the media object supplies the players.
 */
#include "kestrel/app/WebStreamAddress.h"

#include <windows.h>
// after windows.h
#include <knownfolders.h>

#include "data/Dir.h"
#include "data/File.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/ScopeExit.h"
#include "gui/controls/lineedit.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/media/WebStreamShellLink.h"
#include "kestrel/media/core/WebStreamLink.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

// A stream's link file goes nowhere near mail: not in a mail's folder, a correspondent's folder or
// an account's mails folder.
bool CurrentFolderTakesLinks(const MainWindowParts& window, const std::string& dir) {
    // An empty path counts as a refusal, which sends the caller to Downloads.
    if (dir.empty()) return false;
    if (const mail::MailModel* mail = window.mail) {
        return !mail::MailFolderRules(*mail).IsMailFolder(dir);
    }
    return true;
}

}  // namespace

void PlayTypedWebStream(ProgramMedia& media, const std::string& address) {
    // On the GUI thread the run's navigation makes the folder current at once.
    SessionNavigation& session = media.Session();
    const MainWindowParts* window = session.Window();
    if (!window || !media.EngineReady()) return;
    gui::LineEdit* box = window->urlEdit;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (box) box->SetEnabled(false);
    // The guard runs on each return below and also when an exception unwinds.
    const data::ScopeExit restore([box] {
        if (box) {
            (void)box->SetText("");
            box->SetEnabled(true);
        }
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    });
    if (!CurrentFolderTakesLinks(*window, session.CurrentFolder()))
        session.GotoDir(SystemFolder(FOLDERID_Downloads));
    // Read again because GotoDir may have changed it; if it is still empty, nothing has been
    // written yet.
    const std::string folder = session.CurrentFolder();
    if (folder.empty()) return;
    const std::string link = media::WebStreamFileName(folder, address);
    if (!NewWebStreamLink(media.Engine().Context().gui, link, address))
        data::Log("PlayTypedWebStream", "no link file", link);
    // A failed write is only logged, so the lookup after this refresh decides whether to go on.
    if (data::Dir* dir = FileTree().GetByName(folder)) (void)dir->Refresh(0);
    data::File* file = FileTree().FindFile(link, false);
    if (!file) return;
    if (ViewerScreen* viewer = window->viewer) {
        viewer->Close();
        viewer->ShowCamera();
    }
    media.InitMediaPlayer();
    media.FollowSelection();
    const auto internal = media.Players().Internal();
    if (internal && internal->LoadWebStream(address)) {
        session.GotoFile(link);
        return;
    }
    // Reached when the player refuses the address and also when there is no internal player.
    if (auto deleted = file->Delete(); !deleted)
        data::Log("PlayTypedWebStream", link, "ERROR =", deleted.error());
}

}  // namespace kestrel
