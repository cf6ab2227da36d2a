#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl/SdlAudio.h"

namespace {

// A mono tone at a rate other than the device's, so the clip goes through conversion.
std::shared_ptr<const sf::AudioClip> tone(float seconds) {
  auto clip = std::make_shared<sf::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  clip->channels = 1;
  clip->samples.resize(static_cast<std::size_t>(seconds * 22050.0f));
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.1));
  }
  return clip;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string whyNot;
    audio = sf::SdlAudio::open(whyNot);
    ASSERT_TRUE(audio) << whyNot;
  }
  void TearDown() override { audio.reset(); }

  std::unique_ptr<sf::SdlAudio> audio;
};

TEST_F(SdlAudioTest, PauseResumeAndStopAVoice) {
  const auto voice = audio->play(tone(1.0f), 0.5f, true);
  EXPECT_TRUE(audio->isPlaying(voice));
  audio->pause(voice);
  EXPECT_FALSE(audio->isPlaying(voice));
  audio->resume(voice);
  EXPECT_TRUE(audio->isPlaying(voice));
  audio->stop(voice);
  EXPECT_FALSE(audio->isPlaying(voice));
  audio->resume(voice);
  EXPECT_FALSE(audio->isPlaying(voice));
  EXPECT_FALSE(audio->isPlaying(987654));
  audio->pause(987654);  // unknown voices are ignored
}

TEST_F(SdlAudioTest, OneShotsEndWhileLoopsGoOn) {
  const auto music = audio->play(tone(0.05f), 1.0f, true);
  const auto shot = audio->play(tone(0.05f), 1.0f, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (audio->isPlaying(shot) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(audio->isPlaying(shot));
  EXPECT_TRUE(audio->isPlaying(music));
}

TEST_F(SdlAudioTest, BusyChannelsGrowAndAnEndedVoiceNeverReachesItsSuccessor) {
  const auto clip = tone(1.0f);
  std::vector<sf::AudioBackend::Voice> voices;
  for (int i = 0; i < sf::SdlAudio::firstChannels + 8; ++i) voices.push_back(audio->play(clip, 1.0f, true));
  EXPECT_GE(audio->channelCount(), sf::SdlAudio::firstChannels + 8);
  for (auto voice : voices) EXPECT_TRUE(audio->isPlaying(voice));

  audio->stop(voices.front());
  const auto successor = audio->play(clip, 1.0f, true);  // takes the freed channel
  audio->pause(voices.front());
  audio->stop(voices.front());
  EXPECT_TRUE(audio->isPlaying(successor));
}

}  // namespace

namespace {

TEST_F(SdlAudioTest, ALoopStaysSeamlessThroughTheDeviceResampler) {
  if (!audio->deviceIsS16Stereo() || audio->deviceRate() == 22050) GTEST_SKIP() << "no resampling on this device";
  // A whole number of periods: the last sample runs on into the first.
  sf::AudioClip loop;
  loop.name = "loop";
  loop.sampleRate = 22050;
  loop.channels = 1;
  loop.seamless = true;
  const std::size_t n = 22050;
  for (std::size_t i = 0; i < n; ++i) {
    loop.samples.push_back(static_cast<std::int16_t>(20000.0 * std::cos(2.0 * M_PI * 21.0 * static_cast<double>(i) / n)));
  }
  const std::vector<Uint8> pcm = audio->convert(loop);
  std::vector<std::int16_t> out(pcm.size() / 2);
  std::memcpy(out.data(), pcm.data(), out.size() * 2);
  // The tone's own largest step, away from the ends, against the steps at and around the join.
  int toneStep = 0;
  for (std::size_t i = out.size() / 4; i < out.size() * 3 / 4; i += 2) toneStep = std::max(toneStep, std::abs(out[i] - out[i - 2]));
  const int seam = std::abs(out[0] - out[out.size() - 2]);
  const int beforeSeam = std::abs(out[out.size() - 2] - out[out.size() - 4]);
  EXPECT_LE(seam, toneStep + toneStep / 2) << "the join is no bigger a step than the tone's own";
  EXPECT_LE(beforeSeam, toneStep + toneStep / 2) << "the end does not dip towards silence";
}

}  // namespace
