#pragma once
// A player for tests that writes down every look pushed to it.

#include <vector>

#include "kestrel/common/core/MediaAppearance.h"

namespace kestrel {

class RecordingAppearancePlayer : public AppearancePlayer {
  public:
    void ApplySubtitleAppearance(const SubtitleAppearance& appearance) override {
        subtitles.push_back(appearance);
    }
    void ApplyOSDAppearance(const SubtitleAppearance& appearance) override {
        osd.push_back(appearance);
    }
    std::vector<SubtitleAppearance> subtitles, osd;
};

}  // namespace kestrel
