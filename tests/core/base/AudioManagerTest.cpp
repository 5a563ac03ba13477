// Audio settings: defaults, the four preference keys, muting for ads, and the mixer levels.
#include "core/base/AudioManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/AudioSource.h"

namespace {

// A manager wired to a mixer owned by the fixture, so each test reads the resulting decibel levels
// straight from that mixer. Saved preferences have to be in place before StartedManager is called,
// because the manager takes them up when it starts.
class AudioManagerTest : public CoreFixture {
protected:
    // The manager as a scene places it, with the scene's mixer, started.
    AudioManager& StartedManager() {
        // Both levels begin at 5 dB, which no test expects, so a level of 20, 0 or -80 can only
        // come from a write by the manager.
        mixer.Expose("music", 5.0f);
        mixer.Expose("sfx", 5.0f);
        AudioManager& audio = GameCore::utils().audio();
        // Assigned before the first frame, because that frame starts the manager and start-up
        // already writes the levels to the mixer.
        audio._MasterMixer = &mixer;
        engine->Step(0.016f);
        return audio;
    }
    float Level(const char* parameter) const {
        // 999 is a level no test expects, so a failed read cannot pass for a real one.
        float value = 999.0f;
        EXPECT_TRUE(mixer.GetFloat(parameter, value));
        return value;
    }
    // Preferences as the next run reads them from the file.
    static Platform::Preferences& Reloaded() {
        // Dropping the shared object discards what is held in memory, so the next access shows
        // only what was really saved.
        Platform::Preferences::ResetShared();
        return Platform::Preferences::Shared();
    }
    Engine::AudioMixer mixer;
};

}  // namespace

TEST_F(AudioManagerTest, WithoutSavedSettingsSoundIs20AndMusic0BothOn) {
    AudioManager& audio = StartedManager();
    EXPECT_EQ(audio.currentSettings.soundValue, 20.0f);
    EXPECT_EQ(audio.currentSettings.musicValue, 0.0f);
    EXPECT_TRUE(audio.currentSettings.isMusicOn);
    EXPECT_TRUE(audio.currentSettings.isSoundOn);
    EXPECT_EQ(Level("sfx"), 20.0f);
    EXPECT_EQ(Level("music"), 0.0f);
    EXPECT_TRUE(Logged("<color=#00FF00>AudioManager :: Music and Sound are started</color>"));
}

TEST_F(AudioManagerTest, SavedSettingsAreReadBackAndAMutedChannelIsSilent) {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    prefs.SetInt("audMusOn", 0);
    prefs.SetInt("audSndOn", 1);
    prefs.SetFloat("audMusVal", -12.5f);
    prefs.SetFloat("audSndVal", -3.0f);
    AudioManager& audio = StartedManager();
    EXPECT_FALSE(audio.currentSettings.isMusicOn);
    EXPECT_EQ(audio.currentSettings.musicValue, -12.5f);
    // Muting sends -80 dB to the mixer but leaves the stored volume at -12.5, ready for when the
    // music is switched on again.
    EXPECT_EQ(Level("music"), -80.0f);
    EXPECT_EQ(Level("sfx"), -3.0f);
}

TEST_F(AudioManagerTest, StopEverythingMutesWithoutTouchingTheSettings) {
    AudioManager& audio = StartedManager();
    // A volume other than the default 20 shows later that StartEverything restores the stored
    // value and not the default.
    audio.SetSFXVolume(-6.0f, true);
    audio.StopEverything();
    EXPECT_EQ(Level("music"), -80.0f);
    EXPECT_EQ(Level("sfx"), -80.0f);
    EXPECT_EQ(audio.currentSettings.soundValue, -6.0f);
    EXPECT_TRUE(Logged("<color=#FFEB04>AudioManager :: Music and Sound are muted</color>"));

    audio.StartEverything();
    EXPECT_EQ(Level("sfx"), -6.0f);
    EXPECT_EQ(Level("music"), 0.0f);
}

TEST_F(AudioManagerTest, SettersStoreAndSaveOnlyWhenAsked) {
    AudioManager& audio = StartedManager();
    // With false as the last argument only the mixer changes: the stored value stays 0 and no key
    // reaches the file.
    audio.SetMusicVolume(-20.0f, false);
    EXPECT_EQ(Level("music"), -20.0f);
    EXPECT_EQ(audio.currentSettings.musicValue, 0.0f);
    EXPECT_FALSE(Reloaded().HasKey("audMusOn"));

    // Saving writes the whole group of settings, so the untouched music switch appears as 1 and
    // the sound volume as 20, not as -80. The fallbacks of -1 differ from all the expected values,
    // so a missing key would fail.
    audio.SetSoundActive(false, true);
    EXPECT_EQ(Level("sfx"), -80.0f);
    Platform::Preferences& saved = Reloaded();
    EXPECT_EQ(saved.GetInt("audSndOn", -1), 0);
    EXPECT_EQ(saved.GetInt("audMusOn", -1), 1);
    EXPECT_EQ(saved.GetFloat("audSndVal", -1.0f), 20.0f);

    audio.SetSoundActive(true, false);
    EXPECT_EQ(Level("sfx"), 20.0f) << "back on at the stored volume";
}

TEST_F(AudioManagerTest, TheSourcesOfEachGroupAreHeardThroughTheirSwitchAndLevel) {
    // No mixer is attached here; the effect is measured on the sources themselves.
    AudioManager& audio = GameCore::utils().audio();
    engine->Step(0.016f);
    Engine::GameObject& object = engine->CreateObject("Sources");
    auto& music = object.AddComponent<Engine::AudioSource>();
    music.outputAudioMixerGroup = "Music";
    music.volume = 0.5f;
    auto& effect = object.AddComponent<Engine::AudioSource>();
    effect.outputAudioMixerGroup = "Sounds";
    effect.volume = 0.05f;
    auto& direct = object.AddComponent<Engine::AudioSource>();
    direct.volume = 0.3f;
    struct Case {
        const char* change;
        std::function<void()> apply;
        float music, effect;
    };
    // Music starts at 0 dB (gain 1) and effects at +20 dB (gain 10).
    const Case cases[] = {
        {"as started", [] {}, 0.5f, 0.5f},
        {"music off", [&] { audio.SetMusicActive(false, false); }, 0.0f, 0.5f},
        {"music on", [&] { audio.SetMusicActive(true, false); }, 0.5f, 0.5f},
        {"effects at 0 dB", [&] { audio.SetSFXVolume(0.0f, false); }, 0.5f, 0.05f},
        {"music at -20 dB", [&] { audio.SetMusicVolume(-20.0f, false); }, 0.05f, 0.05f},
        {"muted for an ad", [&] { audio.StopEverything(); }, 0.0f, 0.0f},
    };
    // The cases build on each other, so their order matters: "music at -20 dB" still has the
    // effects at 0 dB from the case before. Its music is 0.5 * 10^(-20/20) = 0.05, and its effect
    // is 0.05 * 1 = 0.05.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        test.apply();
        EXPECT_NEAR(music.audibleVolume(), test.music, 1e-5f);
        EXPECT_NEAR(effect.audibleVolume(), test.effect, 1e-5f);
        EXPECT_FLOAT_EQ(direct.audibleVolume(), 0.3f) << "a source of no group is not mixed";
    }
}
