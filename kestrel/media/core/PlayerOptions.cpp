/*
 * Turns the settings into lists of option names and text values for the engine, without calling
 * the engine itself. One list is for a new player and depends on where it draws; the other holds
 * the web-video choices, whose place in the first is held by a mark. Settings are copied out under
 * their lock and the lists are built afterwards from the copies.
 */
#include "kestrel/media/core/PlayerOptions.h"

#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaAppearanceOptions.h"
#include "kestrel/media/core/MediaPlayer.h"

namespace kestrel::media {

OptionList CreationOptions(KestrelSettings& settings, RenderTarget target, std::uint64_t window,
                           std::string_view downloaderPath) {
    // Both values are taken in one locked read, so they belong to the same state of the settings.
    const auto [loop, center] = settings.Exclusive([&] {
        return std::pair{settings.MediaPlayer.Loop, settings.Visual.Center};
    });
    // For the alignments, "0" centres the picture and "-1" puts it at the left or top edge.
    OptionList options = {
        {"config", "no"},
        {"loop", loop ? "inf" : "no"},
        {"border", "yes"},
        {"image-display-duration", "5"},
        {"snap-window", "yes"},
        {"title", "QVN Kestrel - ${?media-title:${media-title}}${!media-title:No file}"},
        {"video-align-x", center ? "0" : "-1"},
        {"video-align-y", center ? "0" : "-1"},
        // The web-video hook reads the options that bear its name.
        {"script-opts", "ytdl_hook-ytdl_path=" + std::string(downloaderPath)},
        {"cache-secs", "20"},
        {"image-display-duration", "5"},
        {"shuffle", "no"},
        {std::string(kStreamMethodMark), ""},
    };
    // The window handle in decimal text, so 0x1F is written as "31". Only the two targets that
    // draw into a given window use it.
    const std::string wid = std::to_string(window);
    switch (target) {
        case RenderTarget::ImageView:
            options.insert(
                options.end(),
                {{"background", "#FFFFFF"}, {"osd-level", "1"}, {"osc", "yes"}, {"wid", wid}});
            break;
        case RenderTarget::Window:
            // The desktop keeps its size whatever the picture's aspect.
            options.insert(options.end(), {{"keepaspect-window", "no"}, {"wid", wid}});
            break;
        case RenderTarget::OwnWindow:
            // No "wid" here: without it the engine opens a window of its own, which then needs its
            // own key bindings.
            options.insert(options.end(), {{"input-default-bindings", "yes"},
                                           {"osd-level", "1"},
                                           {"osc", "yes"},
                                           {"keep-open", "yes"}});
            break;
    }
    // The subtitle look, before the engine starts; a push sets it again later.
    SubtitleAppearance subtitles =
        settings.Exclusive([&] { return settings.MediaPlayer.Subtitle; });
    (void)subtitles.Correct();
    // Correct worked on the copy, so the stored settings keep their values.
    const OptionList look = SubtitleOptions(subtitles);
    options.insert(options.end(), look.begin(), look.end());
    return options;
}

// The choices are joined with "/" and the first one the stream offers is taken, so they run from
// the exact height through lower ones to anything at all. For 720 without `low` the text starts
// "best[height=720]/bestvideo[height=720]+bestaudio/bestvideo[height<720]+bestaudio" and ends with
// "best". With `low`, heights below the wanted one still ask for the best picture.
std::string StreamFormat(int height, bool low) {
    const std::string h = std::to_string(height);
    const std::vector<std::string> choices = {
        (low ? "worst[height=" : "best[height=") + h + "]",
        (low ? "worstvideo[height=" + h + "]+worstaudio" : "bestvideo[height=" + h + "]+bestaudio"),
        "bestvideo[height<" + h + (low ? "]+worstaudio" : "]+bestaudio"),
        "best[height<" + h + "]",
        low ? "bestvideo+worstaudio" : "bestvideo+bestaudio",
        low ? "worst" : "best",
    };
    std::string text;
    for (const auto& choice : choices)
        text += (text.empty() ? "" : "/") + choice;
    return text;
}

OptionList StreamMethodOptions(KestrelSettings& settings) {
    struct Choice {
        int height;
        bool low, cookies;
        std::string language;
    };
    const Choice choice = settings.Exclusive([&] {
        const auto& subtitle = settings.MediaPlayer.Subtitle;
        return Choice{settings.Play.Render.Stream, settings.Play.Render.StreamLowBW,
                      settings.MediaPlayer.Allow.Cookies, subtitle.LanguageCode()};
    });
    OptionList options = {{"ytdl-format", StreamFormat(choice.height, choice.low)}};
    std::vector<std::string> raw;
    if (choice.cookies) raw.push_back("cookies-from-browser=chrome");
    if (!choice.language.empty()) {
        // A switch without a value still needs the "=", as the engine reads this option as
        // name=value pairs.
        raw.push_back("write-auto-subs=");
        raw.push_back("sub-lang=" + choice.language);
        options.emplace_back("slang", choice.language);
    }
    std::string joined;
    for (const auto& option : raw)
        joined += (joined.empty() ? "" : ",") + option;
    // Added even when empty, so that setting the options again replaces earlier raw options. With
    // cookies and language "en" the text is
    // "cookies-from-browser=chrome,write-auto-subs=,sub-lang=en".
    options.emplace_back("ytdl-raw-options", joined);
    return options;
}

}  // namespace kestrel::media
