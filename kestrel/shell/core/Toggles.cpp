#include "kestrel/shell/core/Toggles.h"

namespace kestrel {
namespace {

void ShowFileBy(SettingsFields& settings, bool selected, bool explorer, bool editor) {
    settings.ViewSelectedFiles = selected;
    settings.ViewFileInExplorer = explorer;
    settings.ViewFileInEditor = editor;
}

}  // namespace

void ApplyViewToggle(SettingsFields& settings, ViewToggle toggle) {
    switch (toggle) {
        case ViewToggle::Settings:
            settings.ViewSettings = !settings.ViewSettings;
            break;
        case ViewToggle::Selected:
            ShowFileBy(settings, true, false, false);
            break;
        case ViewToggle::Explorer:
            ShowFileBy(settings, false, true, false);
            break;
        case ViewToggle::Editor:
            ShowFileBy(settings, false, false, true);
            break;
        case ViewToggle::ShowNav:
            settings.ViewNav = !settings.ViewNav;
            break;
        case ViewToggle::ShowDeleted:
            settings.ViewDeleted = !settings.ViewDeleted;
            break;
    }
}

void ApplySpeechToggle(SpeechSettings& speech, SpeechToggle toggle) {
    switch (toggle) {
        case SpeechToggle::Assist:
            speech.Assist = !speech.Assist;
            break;
        case SpeechToggle::ClipBoard:
            speech.ClipBoard = !speech.ClipBoard;
            break;
        case SpeechToggle::PauseBetweenSentences:
            speech.PauseBetweenSentences = !speech.PauseBetweenSentences;
            break;
        case SpeechToggle::Punctuation:
            speech.Punctuation = !speech.Punctuation;
            break;
        case SpeechToggle::Paused:
            speech.Paused = !speech.Paused;
            speech.Stopped = false;
            break;
        case SpeechToggle::Stopped:
            speech.Stopped = !speech.Stopped;
            speech.Paused = false;
            break;
    }
}

std::optional<int> ViewTabAfter(ViewToggle toggle) {
    switch (toggle) {
        case ViewToggle::Selected:
        case ViewToggle::Explorer:
            return 0;
        case ViewToggle::Editor:
            return 1;
        default:
            return std::nullopt;
    }
}

}  // namespace kestrel
