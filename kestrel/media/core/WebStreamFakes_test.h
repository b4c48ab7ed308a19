#pragma once
// What the stream import tests stand in for: the navigation that makes the imported file current,
// a scripted stream client, and the import's own GUI thread, speech and questions.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/media/core/WebStreamClient.h"
#include "kestrel/media/core/WebStreamImport.h"
#include "kestrel/shell/core/Navigation.h"
#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel::media::webstream_test {

// Writes down each file made current.
class FileNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view) override {}
    void GotoDirExpanded(std::string_view) override {}
    void GotoFile(std::string_view path) override {
        std::lock_guard lock(lock_);
        files_.emplace_back(path);
    }
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override {}
    std::vector<std::string> Files() const {
        std::lock_guard lock(lock_);
        return files_;
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> files_;
};

// A client that answers with a scripted video and streams scripted chunks, then ends or fails.
class ScriptedClient final : public WebStreamClient {
  public:
    data::Result<WebStreamVideo> video = WebStreamVideo{};
    std::vector<std::string> chunks;
    std::optional<std::string> failure;  // after the chunks
    std::vector<std::string> streamed;   // the addresses of the formats streamed

    data::Result<WebStreamVideo> Video(std::string_view) override { return video; }
    data::Status Stream(const WebStreamFormat& format, const WebStreamSink& sink) override {
        streamed.push_back(format.address);
        for (const std::string& chunk : chunks) {
            if (data::Status taken = sink(chunk); !taken) return taken;
        }
        if (failure) return data::Fail(*failure);
        return {};
    }
};

// The import's surroundings: a GUI thread, recorded speech and notes, and the button's values
// as the GUI thread saw them.
class ImportSurroundings {
  public:
    explicit ImportSurroundings(WebStreamImport& import) {
        (void)GUI([this, &import] {
            importing_ = import.Importing().Changed().Subscribe(
                [this](const bool& shown) { shown_.push_back(shown); });
        });
    }
    ~ImportSurroundings() {
        (void)GUI([this] { importing_ = {}; });
    }
    // The button's values so far, once the GUI thread has run what was posted.
    std::vector<bool> Shown() {
        loop.Flush();
        std::vector<bool> shown;
        (void)GUI([this, &shown] { shown = shown_; });
        return shown;
    }

    GuiLoop loop;
    std::shared_ptr<RecordingAssist> assist = std::make_shared<RecordingAssist>();
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();

  private:
    ScopedAssist assistInstalled_{assist};
    ScopedAsker askerInstalled_{asker};
    data::Subscription importing_;
    std::vector<bool> shown_;
};

}  // namespace kestrel::media::webstream_test
