/*
 * Polls a clipboard source, sleeping a second between reads, and hands new texts to Speech, whose
 * list of recent texts is the reader's only memory of what it saw.
 */
#include "kestrel/speech/core/ClipboardReader.h"

#include "kestrel/speech/core/Language.h"

namespace kestrel {

void ClipboardReader::Start() {
    tasks_.Start([this] { SpeakClipBoard(); });
}

void ClipboardReader::SpeakClipBoard() {
    using namespace std::chrono_literals;
    // The exchange tests and sets in one step, so two callers can't both enter the loop.
    if (busySpeakingClipboard_.exchange(true)) return;
    // What is there already was copied before reading began.
    if (auto text = source_.Text()) speech_.AddRecentSpokenText(*text, 0);
    while (host_.Settings().ClipBoard && !host_.Stopping()) {
        if (auto text = source_.Text(); text && !speech_.RecentlySpoken(*text)) {
            speech_.AddRecentSpokenText(*text, kRecentTexts);
            if (text->size() < kShortText || EnglishLanguage().TextLike(*text) >= kEnglishEnough) {
                speech_.SpeakText(*text);
            }
        }
        clock_.SleepFor(1s);
    }
    busySpeakingClipboard_ = false;
}

}  // namespace kestrel
