#pragma once
// The software update checks of one run of the program: the download server of the build, the
// running program's publisher, and the web video downloader beside the program. The unforced
// check's pause before it reaches the network ends at shutdown, and a check that then would
// reach it fetches nothing.

#include <memory>
#include <string>

#include "kestrel/common/core/AreaContext.h"
#include "kestrel/shell/SoftwareUpdateService.h"
#include "kestrel/shell/core/RecordUpdateSettings.h"
#include "kestrel/shell/core/UpdateCheck.h"

namespace kestrel {

class ProgramUpdates final : public UpdateCheck {
  public:
    // The installer goes to `settingsDir`; a completed check stamps the settings' time of the
    // last check. The checks ask and speak through the context's asker and speech.
    ProgramUpdates(AreaContext& area, std::string settingsDir);
    ~ProgramUpdates() override;  // stops and waits for the checks
    ProgramUpdates(const ProgramUpdates&) = delete;
    ProgramUpdates& operator=(const ProgramUpdates&) = delete;

    // Starts a check on a task of its own and returns at once.
    void CheckForUpdate(bool force) override;
    // At shutdown: a pending installer whose signature holds is started.
    void StartPendingUpdate();

  private:
    class System;
    RecordUpdateSettings settings_;
    System* system_;  // owned by updates_
    std::unique_ptr<SoftwareUpdates> updates_;
};

}  // namespace kestrel
