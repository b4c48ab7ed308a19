#pragma once
// The file panes' view of the program's current books.

#include <string>
#include <string_view>

#include "kestrel/files/core/PaneBooks.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace data {
class Dir;
}

namespace kestrel {
namespace mail {
class MailModel;
}

// New books are refused in the mail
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
    GuiHandOver handOver_;  // the new period dialog's
};

}  // namespace kestrel
