#include <gtest/gtest.h>

#include "EngineScene.h"
#include "services/AudioManager.h"
#include "services/SoundSource.h"
#include "unit/engine/VarsGuard.h"

namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineScene::addClips();
    Vars::bgm = 0;
    Vars::snd = 0;
    audio = AudioManager::Instance();
  }
  void TearDown() override {
    Vars::bgm = 0;
    Vars::snd = 0;
  }
  AudioManager::Clip clip(const char* name) { return Vars::soundSource->getSnd(name); }

  VarsGuard guard;
  sf::HeadlessRuntime rt;
  AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, TheControllerBringsTheClipHolderAndUnknownNamesGiveTheButtonSound) {
  ASSERT_NE(Vars::soundSource, nullptr);
  EXPECT_EQ(clip("snd_park")->name, "snd_park");
  EXPECT_EQ(clip("no_such_clip")->name, "snd_btn");
}

TEST_F(AudioManagerTest, MusicAlreadyPlayingIsNotRestartedButAfterAStopItIs) {
  sf::AudioSource* music = audio->PlayMusic(clip("bgm_x"), 1.0f);
  rt.advance(0.2f);
  EXPECT_EQ(audio->PlayMusic(clip("bgm_x"), 0.5f), music);
  EXPECT_EQ(rt.audio().voices().size(), 1u);
  rt.step();
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  audio->StopMusic();
  EXPECT_EQ(audio->bgmName, "");
  EXPECT_EQ(audio->PlayMusic(clip("bgm_x"), 1.0f), music);
  EXPECT_EQ(rt.audio().voices().size(), 2u) << "started again from the beginning";
  audio->PlayMusic(clip("bgm_line"), 1.0f);
  EXPECT_EQ(audio->activeMusic(), music) << "one source for every track";
  EXPECT_EQ(rt.audio().voices().rbegin()->second.clip->name, "bgm_line");
}

TEST_F(AudioManagerTest, MusicOffPlaysSilentlyAndComesBackOnTheNextFrame) {
  Vars::bgm = 1;
  sf::AudioSource* music = audio->PlayMusic(clip("bgm_x"), 0.8f);
  EXPECT_EQ(music->volume(), 0.0f);
  EXPECT_TRUE(music->isPlaying());
  Vars::bgm = 0;
  EXPECT_EQ(music->volume(), 0.0f);
  rt.step();
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

TEST_F(AudioManagerTest, EffectsOffCreateNothingExceptTheSilentFullVolumeForm) {
  Vars::snd = 1;
  EXPECT_EQ(audio->Play(clip("snd_btn"), 1.0f), nullptr);
  EXPECT_TRUE(audio->activeAudio().empty());
  sf::AudioSource* silent = audio->Play(clip("snd_btn"));
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->volume(), 0.0f);
}

TEST_F(AudioManagerTest, AnEffectLeavesTheListTheFrameAfterItsObjectWent) {
  audio->Play(clip("snd_break"), 0.3f);
  ASSERT_EQ(audio->activeAudio().size(), 1u);
  EXPECT_EQ(audio->activeAudio()[0].defaultVolume, 0.3f);
  int frames = 0;
  while (audio->gameObject().child("Audio: snd_break") && frames < 200) {
    rt.step();
    ++frames;
  }
  EXPECT_EQ(frames, 60) << "destroyed after the clip's 0.5 s";
  EXPECT_EQ(audio->activeAudio().size(), 1u);
  rt.step();
  EXPECT_TRUE(audio->activeAudio().empty());
}

TEST_F(AudioManagerTest, EffectsPauseAndResumeAsAGroupAndStopFindsTheirSource) {
  sf::AudioSource* a = audio->Play(clip("snd_btn"), 1.0f);
  sf::AudioSource* b = audio->Play(clip("snd_rot"), 1.0f);
  audio->PauseFX();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  audio->UnpauseFX();
  EXPECT_TRUE(a->isPlaying());
  audio->Stop(a);
  rt.step();
  EXPECT_EQ(audio->gameObject().child("Audio: snd_btn"), nullptr);
  EXPECT_NE(audio->gameObject().child("Audio: snd_rot"), nullptr);
  audio->Stop(nullptr);
  audio->PauseMusic();
  audio->UnpauseMusic();
  audio->StopMusic();
  EXPECT_EQ(audio->activeMusic(), nullptr) << "no music was started, so nothing happens";
}

}  // namespace
