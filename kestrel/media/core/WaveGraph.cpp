/*
 * Writes the filter graph, in ffmpeg's syntax, that shows a film, a picture of its sound, or both.
 * ReadTracks takes the tracks from the engine's list and InputLabel turns a choice among them into
 * a bracketed input label, the form that BuildGraph and PassThroughGraph put before their chains.
 * BuildGraph first fits the picture into the display, then picks chains by method and by the space
 * left over. The finished sound leaves at [ao] and the picture at [vo]; an empty text means no
 * graph.
 */
#include "kestrel/media/core/WaveGraph.h"

#include <algorithm>

#include "data/Format.h"
#include "data/WildCard.h"

namespace kestrel::media {
namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The text of one top-level value of a flat JSON object.
std::string_view JsonValue(std::string_view object, std::string_view key) {
    // The opening quote keeps "id" from matching inside "src-id". The colon must follow the key
    // directly, without a space.
    const std::string quoted = "\"" + std::string(key) + "\":";
    const auto at = object.find(quoted);
    if (at == std::string_view::npos) return {};
    std::string_view rest = object.substr(at + quoted.size());
    if (rest.starts_with('"')) {
        const auto end = rest.find('"', 1);
        return end == std::string_view::npos ? rest.substr(1) : rest.substr(1, end - 1);
    }
    // A number or a boolean ends at the comma or brace; the last value of an object cut off before
    // its brace runs to the end of the view.
    return rest.substr(0, rest.find_first_of(",}"));
}

}  // namespace

std::vector<Track> ReadTracks(std::string_view list) {
    std::vector<Track> tracks;
    std::size_t at = 0;
    while ((at = list.find('{', at)) != std::string_view::npos) {
        const auto end = list.find('}', at);
        const std::string_view object = list.substr(at, end - at);
        // An object that is never closed is read to the end of the list and ends the loop.
        at = end == std::string_view::npos ? list.size() : end;
        Track track{std::string(JsonValue(object, "type")), ReadInteger(JsonValue(object, "id")),
                    JsonValue(object, "selected") == "true"};
        if (!track.type.empty()) tracks.push_back(std::move(track));
    }
    return tracks;
}

// A selected number above 0 wins: "2" with the prefix "aid" gives "[aid2]". Otherwise the last
// track of the type marked as selected is taken, and without one, number 1.
std::string InputLabel(std::string_view prefix, std::string_view selected,
                       const std::vector<Track>& tracks, std::string_view type) {
    const std::string open = "[" + std::string(prefix);
    if (ReadInteger(selected) > 0) return open + std::string(selected) + "]";
    std::string label = open + "1]";
    for (const auto& track : tracks) {
        if (track.type == type && track.selected) label = open + std::to_string(track.id) + "]";
    }
    return label;
}

// Finds the greatest height, not above the given one, that is a power of two times 1, 3, 5 or 15,
// because the spectrum filter is many times slower at other heights. 720 gives 640 (128 x 5) and
// 300 gives 256. Heights of 1 or less come back unchanged.
std::int64_t SpectrumHeight(std::int64_t height) {
    for (std::int64_t h = height; h > 1; --h) {
        std::int64_t odd = h;
        while (odd % 2 == 0)
            odd /= 2;
        if (odd == 1 || odd == 3 || odd == 5 || odd == 15) return h;
    }
    return height;
}

// Halving keeps the rate an even part of the display's: 60 with a limit of 20 goes to 30, then 15.
// An unknown rate counts as 30. The limit must be above 0 for the loop to end sensibly.
double HalvedRate(double fps, double limit) {
    double rate = fps > 0 ? fps : 30;
    while (rate > limit)
        rate /= 2;
    return rate;
}

// Splitting into one output changes nothing but joins each input to its output label.
std::string PassThroughGraph(std::string_view a, std::string_view v, bool hasAudio, bool hasVideo) {
    if (hasAudio && hasVideo)
        return std::string(a) + "asplit=1[ao];" + std::string(v) + "split=1[vo]";
    if (hasAudio) return std::string(a) + "asplit=1[ao]";
    if (hasVideo) return std::string(v) + "split=1[vo]";
    return {};
}

Graph BuildGraph(const GraphInputs& in) {
    Graph graph;
    const std::string& m = in.method;
    const std::string& A = in.audioLabel;
    const std::string& V = in.videoLabel;
    // If either side is 0, both are replaced, so the box is never half known.
    const std::int64_t W =
        in.display.size.width * in.display.size.height == 0 ? 600 : in.display.size.width;
    const std::int64_t H =
        in.display.size.width * in.display.size.height == 0 ? 300 : in.display.size.height;
    const MediaSize box{W, H};
    const MediaSize picture = in.crop.Running() ? in.crop.size : in.media;
    const MediaSize fitted = picture.Resize(box, in.aspect);
    const std::int64_t vw = fitted.width, vh = fitted.height;
    const std::string F = data::ShortestFloatText(in.display.fps > 0 ? in.display.fps : 30);
    const std::string spectrumRate = data::ShortestFloatText(HalvedRate(in.display.fps, 30));
    const std::string soundRate = data::ShortestFloatText(HalvedRate(in.display.fps, 20));
    auto size = [](std::int64_t w, std::int64_t h) { return MediaSize{w, h}.String(); };

    // The crop comes before the scaling, so its figures count in the media's own pixels. A crop
    // that is active but not running has bbox report the bounds of the bright area, which leaves
    // the picture unchanged. Every method but "Video" also brings the picture to the display's
    // rate.
    auto scale = [&](MediaSize s) {
        graph.scaling = true;
        std::string crop;
        if (in.crop.Running()) {
            crop = "crop=w=" + std::to_string(in.crop.size.width) +
                   ":h=" + std::to_string(in.crop.size.height) +
                   ":x=" + std::to_string(in.crop.left) + ":y=" + std::to_string(in.crop.top) + ",";
        } else if (in.crop.active) {
            crop = "bbox=min_val=30,";
        }
        return crop + "setsar=0,scale=" + s.String() + (m == "Video" ? "" : ",fps=" + F);
    };
    // A spectrum drawn at a cheaper height is stretched back to the height asked for: 300 is drawn
    // as 256, then scaled. The stacking below depends on that exact size. The color "ocean" picks
    // another filter, which ignores scroll and frequency.
    auto spectrum = [&](std::int64_t w, std::int64_t h) {
        if (in.color == "ocean") return "showcqt=size=" + size(w, h) + ":fps=" + spectrumRate;
        const std::int64_t drawn = SpectrumHeight(h);
        return "showspectrum=size=" + size(w, drawn) + ":fps=" + spectrumRate +
               ":slide=" + (in.scroll ? "scroll" : "replace") +
               ":stop=" + std::to_string(in.frequency) + ":color=" + in.color +
               ":win_func=gauss:overlap=1" +
               (drawn == h ? "" : ",scale=" + size(w, h) + ":flags=fast_bilinear");
    };
    auto background = [&](std::int64_t w, std::int64_t h) {
        return "color=black:size=" + size(w, h) + ":r=" + soundRate;
    };
    auto trace = [&](std::int64_t w, std::int64_t h) {
        if (Contains(m, "Sinus")) {
            return "showwaves=size=" + size(w, h) + ":r=" + soundRate +
                   ":mode=p2p:colors=white:split_channels=1:draw=full";
        }
        return "showwaves=size=" + size(w, h) + ":r=" + soundRate +
               ":mode=cline:colors=cyan:split_channels=0";
    };

    std::vector<std::string> chains;
    // One pixel of slack allows for rounding in the fit. On a display of 1920 x 1080, a picture
    // fitted to 1440 x 1080 leaves 480 columns, enough for the sound beside it.
    const bool beside = vh >= H - 1 && W - vw >= 400;
    const bool below = vw >= W - 1 && H - vh >= 200;
    // The picture fitted again with room made below it.
    const std::int64_t room = std::min<std::int64_t>(vh / 3, 200);
    // A picture that fills 1920 x 1080 gives up min(360, 200) = 200 lines, so it is fitted again
    // into 1920 x 880.
    const MediaSize refit = picture.Resize({W, H - room}, in.aspect);

    if (m == "Video") {
        // No graph is needed here. With one in place, the chains below replace it even if the
        // picture stays as it is.
        if (!in.graphInPlace && !in.crop.active) {
        } else if (in.aspect == "original" && !in.crop.active) {
            chains = {A + "asplit=1[ao]", V + "split=1[vo]"};
        } else {
            chains = {A + "asplit=1[ao]", V + scale(fitted) + "[vo]"};
        }
    } else if (m == "Video + Sinus" || m == "Video + Wave") {
        if (vw == W && H - vh >= 200) {
            // With a picture of 1280 x 720 on a display 1024 high, the strip is min(304, 180) =
            // 180 lines. The black source never ends by itself; shortest=1 ends it with the sound.
            const std::int64_t s = std::min<std::int64_t>(H - vh, vh / 4);
            chains = {A + "asplit=2[ao][a1]",           V + scale(fitted) + "[v0]",
                      "[a1]" + trace(vw, s) + "[v1]",   background(vw, s) + "[v2]",
                      "[v2][v1]overlay=shortest=1[v3]", "[v0][v3]vstack[vo]"};
        } else {
            // Without that space the trace lies over the top quarter of the picture.
            chains = {A + "asplit=2[ao][a1]", V + scale(fitted) + "[v0]",
                      "[a1]" + trace(vw, vh / 4) + "[v1]", "[v0][v1]overlay[vo]"};
        }
    } else if (m == "Video + Spectrum") {
        if (beside) {
            // hstack needs equal heights and vstack equal widths, so the spectrum takes one side
            // from the picture and the other from the free space.
            chains = {A + "asplit=2[ao][a1]", V + scale(fitted) + "[v0]",
                      "[a1]" + spectrum(W - vw, vh) + "[v1]", "[v0][v1]hstack[vo]"};
        } else if (below) {
            chains = {A + "asplit=2[ao][a1]", V + scale(fitted) + "[v0]",
                      "[a1]" + spectrum(vw, H - vh) + "[v1]", "[v0][v1]vstack[vo]"};
        } else {
            chains = {A + "asplit=2[ao][a1]", V + scale(refit) + "[v0]",
                      "[a1]" + spectrum(refit.width, room) + "[v1]", "[v0][v1]vstack[vo]"};
        }
    } else if (m == "Video + Spectrum + Sinus" || m == "Video + Spectrum + Wave") {
        if (beside) {
            const std::int64_t sw = W - vw;
            chains = {A + "asplit=3[ao][a1][a2]",
                      V + scale(fitted) + "[v0]",
                      "[a1]" + spectrum(sw, vh) + "[v1]",
                      "[a2]" + trace(sw, vh / 2) + "[v2]",
                      "[v1][v2]overlay[v3]",
                      "[v0][v3]hstack[vo]"};
        } else if (below) {
            const std::int64_t r = H - vh;
            chains = {A + "asplit=3[ao][a1][a2]",
                      V + scale(fitted) + "[v0]",
                      "[a1]" + spectrum(vw, r) + "[v1]",
                      "[a2]" + trace(vw, r / 2) + "[v2]",
                      "[v1][v2]overlay[v3]",
                      "[v0][v3]vstack[vo]"};
        } else {
            // The width is that of the picture fitted again, which may be narrower than the
            // display, as vstack needs both alike.
            chains = {A + "asplit=3[ao][a1][a2]",
                      V + scale(refit) + "[v0]",
                      "[a1]" + spectrum(refit.width, room) + "[v1]",
                      "[a2]" + trace(refit.width, room / 2) + "[v2]",
                      "[v1][v2]overlay[v3]",
                      "[v0][v3]vstack[vo]"};
        }
    } else if (m == "None") {
        // Only the sound passes on, and no [vo] is made.
        if (in.graphInPlace) chains = {A + "asplit=1[ao]"};
    } else if (m == "Sinus" || m == "Wave") {
        chains = {A + "asplit=2[ao][a1]", "[a1]" + trace(W, H) + "[v1]", background(W, H) + "[v2]",
                  "[v2][v1]overlay=shortest=1[vo]"};
    } else if (m == "Spectrum") {
        chains = {A + "asplit=2[ao][a1]", "[a1]" + spectrum(W, H) + "[vo]"};
    } else if (m == "Spectrum + Sinus" || m == "Spectrum + Wave") {
        chains = {A + "asplit=3[ao][a1][a2]", "[a1]" + spectrum(W, H) + "[v1]",
                  "[a2]" + trace(W, H / 3) + "[v2]", "[v1][v2]overlay[vo]"};
    }
    // Chains are joined by semicolons; a method that matches no branch leaves the text empty.
    for (const auto& chain : chains)
        graph.text += (graph.text.empty() ? "" : ";") + chain;
    if (chains.empty()) graph.scaling = false;
    return graph;
}

}  // namespace kestrel::media
