/*
 * Works out what the Play menu shows and when a tall stream height needs the user's consent. The
 * title and check functions keep no state: they walk the constant tables, and marks belong to
 * titles by position. The consent check takes a StreamQuality and returns the updated one, which
 * the caller must keep for the next check.
 */
#include "kestrel/media/core/PlayMenuChoices.h"

#include "data/Strings.h"
#include "kestrel/media/core/WaveGraph.h"

namespace kestrel::media {

std::vector<std::string> VolumeTitles() {
    std::vector<std::string> titles;
    // Both ends are included: 0, 5 ... 100 gives 21 titles, as kVolumeEntries says.
    for (int percent = 0; percent <= 100; percent += kVolumeStep)
        titles.push_back(std::to_string(percent) + "%");
    return titles;
}

bool VolumeEntryChecked(std::string_view entryText, std::int64_t volume) {
    const std::int64_t step = data::StringAsInt(entryText);
    // The band leaves out its upper end: volume 47 marks "45%", and 50 marks only "50%".
    return step <= volume && volume < step + kVolumeStep;
}

std::vector<StreamEntry> StreamEntries(int screenHeight) {
    std::vector<StreamEntry> entries;
    for (const int height : kStreamHeights) {
        // Stopping at the first taller height relies on the table being ascending; a 1200-line
        // screen gets 240 to 1080.
        if (height > screenHeight) break;
        std::string title = std::to_string(height) + "p";
        switch (height) {
            case 480:
                title += "   SD";
                break;
            case 720:
                title += "   HD";
                break;
            case 1080:
                title += "   FHD";
                break;
            case 2160:
                title += "   UHD 4K";
                break;
            default:
                break;
        }
        entries.push_back({height, std::move(title)});
    }
    return entries;
}

std::vector<std::string> SpectrumRangeTitles() {
    std::vector<std::string> titles;
    for (const int hertz : kSpectrumRanges)
        titles.push_back(std::to_string(hertz / 1000) + " kHz");
    return titles;
}

RenderChecks RenderMethodChecks(const PlayRender& render) {
    RenderChecks checks;
    // A stored choice that isn't in its table leaves the whole group unmarked.
    for (std::size_t i = 0; i < kVideoRenderMethods.size(); ++i)
        checks.video[i] = kVideoRenderMethods[i] == render.Video;
    for (std::size_t i = 0; i < kAudioRenderMethods.size(); ++i)
        checks.audio[i] = kAudioRenderMethods[i] == render.Audio;
    for (std::size_t i = 0; i < kSpectrumRanges.size(); ++i) {
        checks.videoRange[i] = kSpectrumRanges[i] == render.VideoFreq;
        checks.audioRange[i] = kSpectrumRanges[i] == render.AudioFreq;
    }
    for (std::size_t i = 0; i < kStreamHeights.size(); ++i)
        checks.stream[i] = kStreamHeights[i] == render.Stream;
    checks.videoScroll = render.VideoScroll;
    checks.audioScroll = render.AudioScroll;
    checks.videoResume = render.VideoResume;
    checks.audioResume = render.AudioResume;
    checks.lowBandwidth = render.StreamLowBW;
    return checks;
}

bool ResponsibilityRunOut(data::Time accepted, data::Time now) {
    // At exactly 12 hours the acceptance still holds, as the comparison is strict.
    return accepted.Add(kResponsibilityTimeout) < now;
}

bool AsksStreamResponsibility(int height, int previous, data::Time accepted, data::Time now) {
    return height != previous && height > kFreeStreamHeight && ResponsibilityRunOut(accepted, now);
}

Responsibility ResponsibilityOf(std::string_view button) {
    if (button == kAcceptResponsibility) return Responsibility::Accepted;
    if (button == kRejectResponsibility) return Responsibility::Rejected;
    return Responsibility::Closed;
}

StreamQuality CheckStreamQuality(StreamQuality quality, data::Time now,
                                 const std::function<Responsibility()>& ask) {
    // Decided before previous is overwritten; afterwards the height would look unchanged and
    // nothing would be asked.
    const bool asks =
        AsksStreamResponsibility(quality.height, quality.previous, quality.accepted, now);
    quality.previous = quality.height;
    if (!asks || !ask) return quality;
    switch (ask()) {
        case Responsibility::Accepted:
            quality.accepted = now;
            break;
        case Responsibility::Rejected:
            // Setting both to 720 keeps the next check from seeing the fall back as a change.
            quality.height = quality.previous = kFreeStreamHeight;
            break;
        case Responsibility::Closed:
            break;
    }
    return quality;
}

}  // namespace kestrel::media
