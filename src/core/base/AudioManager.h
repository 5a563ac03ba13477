// Music and sound-effect settings: two mixer levels ("music" and "sfx", in decibels, -80 is
// silence) and whether each is on. The settings are kept in the preference store; muting for a
// full-screen ad (StopEverything) leaves them unchanged.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/widgets/AudioMixer.h"

class AudioManager : public ASingletonMonoConcrete<AudioManager> {
public:
    static constexpr const char* kTypeName = "AudioManager";
    static constexpr float kSilence = -80.0f;

    struct Settings {
        float musicValue = 0.0f;
        float soundValue = 20.0f;
        bool isMusicOn = true;
        bool isSoundOn = true;
    };

    AudioManager();

    // Set in the scene. A manager created on demand has none and drives the engine's mixer, the
    // one the audio sources play through ("Music" through "music", "Sounds" through "sfx").
    Engine::AudioMixer* _MasterMixer = nullptr;
    Settings currentSettings;

    void SetMusicVolume(float value, bool save);
    void SetSFXVolume(float value, bool save);
    void SetMusicActive(bool isActive, bool save);
    void SetSoundActive(bool isActive, bool save);
    void StopEverything();
    void StartEverything();
    void SaveSettings();

    Engine::AudioMixer& Mixer();

protected:
    void Start() override;

private:
    void LoadSettings();
    void SetLevel(const char* parameter, bool on, float value);
};
