/*
 * Builds the status line's text from parts and hands it to the GUI thread. The text functions are
 * pure and keep nothing between calls. StatusBar stores the newest text under a lock and posts an
 * action that reads it back when it runs, so a caller never touches the label itself.
 */
#include "kestrel/shell/core/StatusBar.h"

#include <mutex>

#include "data/Format.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {
namespace {

void Append(std::vector<std::string>& parts, const std::vector<std::string>& more) {
    parts.insert(parts.end(), more.begin(), more.end());
}

}  // namespace

// The gap depends on the text so far and not on the index, so skipped parts leave no stray blanks:
// "a", "", "b" gives "a   b".
std::string JoinStatusParts(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (data::IsBlank(part)) {
            continue;
        }
        if (!text.empty()) {
            text += "   ";
        }
        text += part;
    }
    return text;
}

// Zero counts are left out altogether: 3 subfolders and no files give just "Dirs:3".
void AppendDirCounts(std::vector<std::string>& parts, const StatusDir& dir) {
    if (dir.Dirs > 0) {
        parts.push_back("Dirs:" + std::to_string(dir.Dirs));
    }
    if (dir.Files > 0) {
        parts.push_back(
            data::JoinWords({"Files:" + std::to_string(dir.Files), data::MemSizeString(dir.Size)}));
    }
}

std::string TitledStatusText(std::string_view title, const std::optional<std::string>& owner,
                             std::string_view otherwise) {
    return data::JoinWords({std::string(title), "#", owner ? *owner : std::string(otherwise)});
}

// The first one present wins, in the order file, stream, folder. A "pdf" file starts with "pdf
// FILE #" and its size, while a "url" file shows no size. With none of the three the text would be
// blank, and "~" takes its place.
std::string ViewStatusText(const ViewStatus& view) {
    std::vector<std::string> parts;
    if (view.File) {
        std::vector<std::string> words = data::SplitWords(view.File->Extension);
        words.insert(words.end(), {"FILE", "#"});
        parts.push_back(data::JoinWords(words));
        if (view.File->Extension != "url") {
            parts.push_back(data::MemSizeString(view.File->Size));
        }
        Append(parts, view.File->Photo);
        Append(parts, view.File->Player);
    } else if (view.Stream) {
        parts.push_back("STREAM #");
        Append(parts, *view.Stream);
    } else if (view.Dir) {
        parts.push_back(data::JoinWords({"DIR", "#", view.Dir->ID}));
        AppendDirCounts(parts, *view.Dir);
    }
    std::string text = JoinStatusParts(parts);
    return data::IsBlank(text) ? "~" : text;
}

// Held by shared pointer because a posted action keeps its own reference, so it can still run
// after the StatusBar itself is gone.
struct StatusBar::State {
    std::mutex mutex;
    Show show;
    std::string text;
    GuiHandOver gui;  // used outside the lock; changes never
};

StatusBar::StatusBar() : state_(std::make_shared<State>()) {}

void StatusBar::SetLabel(Show show) {
    std::lock_guard lock(state_->mutex);
    state_->show = std::move(show);
}

void StatusBar::SetText(std::string_view text) {
    {
        std::lock_guard lock(state_->mutex);
        // Without a label, or with an unchanged text, nothing is stored or posted.
        if (!state_->show || state_->text == text) {
            return;
        }
        state_->text = text;
    }
    // The action shows the text of the moment it runs, so the texts given while it waits merge.
    state_->gui.PostOnce("SetStatusBarText", [state = state_] {
        // Label function and text are copied under the lock and used after it is released: a label
        // function that called back into the bar would otherwise lock the same mutex twice.
        Show show;
        std::string text;
        {
            std::lock_guard lock(state->mutex);
            show = state->show;
            text = state->text;
        }
        if (show) {
            show(text);
        }
    });
}

std::string StatusBar::Text() const {
    std::lock_guard lock(state_->mutex);
    return state_->text;
}

StatusBar& ProgramStatusBar() {
    // Built on the first call, which the language makes safe from several threads at once.
    static StatusBar statusBar;
    return statusBar;
}

void SetStatusBarText(std::string_view text) {
    ProgramStatusBar().SetText(text);
}

}  // namespace kestrel
