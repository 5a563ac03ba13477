/*
 * Applies the player's music and sound settings to two mixer parameters and keeps them in the
 * preferences. Start() loads the settings before applying them. The setters change the mixer at
 * once, but touch the settings and the preferences only when asked to save.
 */
#include "core/base/AudioManager.h"

#include "core/base/Dbg.h"
#include "platform/engine/Engine.h"
#include "platform/services/Preferences.h"

namespace {
constexpr const char* kMusicOn = "audMusOn";
constexpr const char* kSoundOn = "audSndOn";
constexpr const char* kMusicValue = "audMusVal";
constexpr const char* kSoundValue = "audSndVal";
constexpr const char* kMusic = "music";
constexpr const char* kSfx = "sfx";
}  // namespace

AudioManager::AudioManager() {
    Engine::AudioMixer& mixer = Engine::Current().audioMixer;
    mixer.Expose(kMusic);
    mixer.Expose(kSfx);
    mixer.RouteGroup("Music", kMusic);
    mixer.RouteGroup("Sounds", kSfx);
}

// An assigned _MasterMixer takes precedence over the engine's own mixer.
Engine::AudioMixer& AudioManager::Mixer() {
    return _MasterMixer != nullptr ? *_MasterMixer : Engine::Current().audioMixer;
}

void AudioManager::Start() {
    LoadSettings();
    StartEverything();
}

void AudioManager::LoadSettings() {
    const Platform::Preferences& prefs = Platform::Preferences::Shared();
    // "audMusOn" decides whether any of the four keys were ever written.
    if (!prefs.HasKey(kMusicOn)) {
        // On a first run the defaults of Settings apply; nothing is written until a setter saves.
        // One key is enough for the test because SaveSettings() writes all four together.
        currentSettings = Settings{};
        return;
    }
    currentSettings.isMusicOn = prefs.GetInt(kMusicOn) == 1;
    currentSettings.isSoundOn = prefs.GetInt(kSoundOn) == 1;
    currentSettings.musicValue = prefs.GetFloat(kMusicValue);
    currentSettings.soundValue = prefs.GetFloat(kSoundValue);
}

// Switching off sends kSilence in place of the volume and leaves the stored value alone, so
// switching on again restores it.
void AudioManager::SetLevel(const char* parameter, bool on, float value) {
    Mixer().SetFloat(parameter, on ? value : kSilence);
}

void AudioManager::StartEverything() {
    Dbg::Log("AudioManager :: Music and Sound are started", Dbg::Green);
    SetLevel(kMusic, currentSettings.isMusicOn, currentSettings.musicValue);
    SetLevel(kSfx, currentSettings.isSoundOn, currentSettings.soundValue);
}

// Leaves currentSettings untouched, so StartEverything() brings back the levels from before.
void AudioManager::StopEverything() {
    Dbg::Log("AudioManager :: Music and Sound are muted", Dbg::Yellow);
    Mixer().SetFloat(kMusic, kSilence);
    Mixer().SetFloat(kSfx, kSilence);
}

// Without `save` the change is temporary: with -5 stored, a call with -20 plays at -20 until
// StartEverything() sends -5 again.
void AudioManager::SetMusicVolume(float value, bool save) {
    Mixer().SetFloat(kMusic, value);
    if (save) {
        currentSettings.musicValue = value;
        SaveSettings();
    }
}

void AudioManager::SetSFXVolume(float value, bool save) {
    Mixer().SetFloat(kSfx, value);
    if (save) {
        currentSettings.soundValue = value;
        SaveSettings();
    }
}

void AudioManager::SetMusicActive(bool isActive, bool save) {
    SetLevel(kMusic, isActive, currentSettings.musicValue);
    if (save) {
        // Must precede SaveSettings(), which takes its values from currentSettings.
        currentSettings.isMusicOn = isActive;
        SaveSettings();
    }
}

void AudioManager::SetSoundActive(bool isActive, bool save) {
    SetLevel(kSfx, isActive, currentSettings.soundValue);
    if (save) {
        currentSettings.isSoundOn = isActive;
        SaveSettings();
    }
}

void AudioManager::SaveSettings() {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    prefs.SetInt(kMusicOn, currentSettings.isMusicOn ? 1 : 0);
    prefs.SetInt(kSoundOn, currentSettings.isSoundOn ? 1 : 0);
    prefs.SetFloat(kMusicValue, currentSettings.musicValue);
    prefs.SetFloat(kSoundValue, currentSettings.soundValue);
    // A failed write is only logged; the new settings stay in force in memory for this run.
    if (auto status = prefs.Save(); !status.ok) {
        Dbg::Log("[AudioManager] :: SaveSettings :: " + status.error, Dbg::Red);
    }
}
