/*
 * Answers the panes from the current account, looked up afresh by the methods that need it, so no
 * pointer to the books is kept between calls. Label questions fall back to the settings when no
 * books are current; the comment cleanup then does nothing.
 */
#include "kestrel/app/ProgramPaneBooks.h"

#include <string>
#include <string_view>

#include "data/FileOps.h"
#include "kestrel/books/PeriodDialog.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel {

bool ProgramPaneBooks::HasBooks() const {
    return CurrentAccount() != nullptr;
}

void ProgramPaneBooks::NewPeriod() {
    NewPeriodOfCurrentBooks(
        {AccountRegistry(), AccountRegistry().Questions(), kestrelSettings(), handOver_});
}

void ProgramPaneBooks::CreateBooks(data::Dir* dir) {
    if (!mail_) {
        CreateAccountDatabase(AccountRegistry(), dir, nullptr);
        return;
    }
    // The rules live on the stack until the creation returns; without a mail model the branch
    // above passes null instead.
    const mail::MailFolderRules mailFolders(*mail_);
    CreateAccountDatabase(AccountRegistry(), dir, &mailFolders);
}

void ProgramPaneBooks::AskLabel(std::string_view question, std::string& label) {
    auto books = CurrentAccount();
    // Qualified because the member of the same name hides the free function here.
    kestrel::AskLabel(AccountRegistry().Questions(), question,
                      books ? books->Labels : kestrelSettings().Labels, label);
}

// The books are not marked changed, so the next save for another reason writes them.
void ProgramPaneBooks::CleanupComments() {
    auto books = CurrentAccount();
    if (!books) return;
    FileData().fileDataResource.Exclusive([&] {
        // The entry's key is turned into an absolute name by the books before the disk is asked.
        std::erase_if(books->FileComment.Items(), [&](const auto& entry) {
            return !data::FileExists(books->AbsoluteFileName(entry.first));
        });
    });
    std::erase_if(books->DirComment.Items(), [&](const auto& entry) {
        return !data::DirExists(books->AbsoluteFileName(entry.first));
    });
}

}  // namespace kestrel
