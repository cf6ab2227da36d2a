#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GeneratedArt.h"

namespace {
const std::vector<std::string> kMusic = {"bgm_x", "bgm_color", "bgm_line", "bgm_special"};
const std::vector<std::string> kAllClips = {
    "bgm_score", "bgm_line",    "bgm_color",     "bgm_special",  "bgm_x",        "snd_bgm",      "snd_bgm_arcade", "snd_btn",
    "snd_rot",   "snd_move",    "snd_park",      "snd_break",    "snd_lineUp",   "snd_makeBlock", "snd_gameover",  "snd_levelup",
    "snd_battleWin", "snd_effect", "snd_effect_boom", "snd_continue", "snd_clear", "snd_chain"};

int peak(const sf::AudioClip& clip) {
  int p = 0;
  for (auto s : clip.samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

bool isMusic(const std::string& name) { return name.rfind("bgm_", 0) == 0; }
}  // namespace

TEST(Sound, EveryClipOfTheClipHolderExistsWithoutClipping) {
  const sf::ClipLibrary& clips = GeneratedArt::clips();
  EXPECT_EQ(clips.names().size(), kAllClips.size());
  for (const std::string& name : kAllClips) {
    auto clip = clips.find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(peak(*clip), 8000) << name << " is too quiet";
    EXPECT_LT(peak(*clip), 32000) << name << " reaches full scale";
  }
}

TEST(Sound, MusicLoopsLastHalfAMinuteAndJoinWithoutAClick) {
  for (const std::string& name : kMusic) {
    auto clip = GeneratedArt::clips().find(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), 30.0f) << name;
    const auto& s = clip->samples;
    std::size_t frames = s.size() / 2;
    // The jump from the last frame back to the first is no bigger than the track's ordinary steps.
    int largestStep = 0;
    for (std::size_t i = 1; i < frames; ++i) largestStep = std::max(largestStep, std::abs(s[i * 2] - s[(i - 1) * 2]));
    EXPECT_LE(std::abs(s[0] - s[(frames - 1) * 2]), largestStep) << name;
    EXPECT_LE(std::abs(s[1] - s[(frames - 1) * 2 + 1]), largestStep) << name;
  }
}

TEST(Sound, EffectsAreShortAndStartAndEndInSilence) {
  for (const std::string& name : kAllClips) {
    if (isMusic(name)) continue;
    auto clip = GeneratedArt::clips().find(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(clip->length(), 3.0f) << name;
    EXPECT_LT(std::abs(clip->samples.front()), 200) << name;
    EXPECT_LT(std::abs(clip->samples.back()), 200) << name;
  }
  EXPECT_LE(GeneratedArt::clips().find("snd_btn")->length(), 0.2f);
}

TEST(Sound, TheFourLoopsAreDifferentPieces) {
  for (std::size_t a = 0; a < kMusic.size(); ++a) {
    for (std::size_t b = a + 1; b < kMusic.size(); ++b) {
      EXPECT_NE(GeneratedArt::clips().find(kMusic[a])->length(), GeneratedArt::clips().find(kMusic[b])->length())
          << kMusic[a] << " and " << kMusic[b];
    }
  }
}
