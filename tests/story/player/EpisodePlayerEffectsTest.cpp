// The episode player's dialogue effects and its music object: effects started and stopped by
// kind, the music fading between clips, and the music object surviving screens until the menu.
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "story/player/EffectsManager.h"
#include "story/player/EpisodePlayerAudio.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

// A RIFF/WAVE file of one second of 8-bit mono silence at 8 kHz.
std::string Wav() {
    // Writes a number lowest byte first, as RIFF requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    // The explicit length 4 keeps the zero bytes, at which a plain literal would end. The fields
    // are PCM, one channel, 8000 samples and 8000 bytes a second, one byte per sample frame and 8
    // bits.
    const std::string format = std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                               std::string("\x01\x00\x08\x00", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header and the 8000 samples. Samples of 8 bits are unsigned, so silence is the midpoint
    // 0x80, not 0.
    return "RIFF" + le32(36 + 8000) + "WAVE" + "fmt " + le32(16) + format + "data" + le32(8000) +
           std::string(8000, '\x80');
}

class EpisodePlayerEffectsTest : public EpisodePlayerWorld {
protected:
    // The result of Find is used unchecked, so `effect` must name an object in the open scene.
    std::vector<Engine::ParticleSystem*> Systems(const char* effect) {
        return engine->Find(effect)->GetComponentsInChildren<Engine::ParticleSystem>(true);
    }
    // Not the opposite of NonePlaying: with one of two systems playing, both return false.
    bool AllPlaying(const char* effect) {
        auto systems = Systems(effect);
        return std::all_of(systems.begin(), systems.end(),
                           [](auto* system) { return system->isPlaying(); });
    }
    bool NonePlaying(const char* effect) {
        auto systems = Systems(effect);
        return std::none_of(systems.begin(), systems.end(),
                            [](auto* system) { return system->isPlaying(); });
    }
};

TEST_F(EpisodePlayerEffectsTest, EffectsStartAndStopByKindWithTheirChildren) {
    Open(KaiLine("a", "One."));
    EffectsManager* effects = EffectsManager::Instance();
    ASSERT_NE(effects, nullptr);
    effects->PlayEffect(DialogueEffectType::Hearts);
    EXPECT_TRUE(AllPlaying("Hearts"));
    EXPECT_TRUE(NonePlaying("Angry"));
    effects->PlayEffect(DialogueEffectType::Angry);
    effects->StopEffect(DialogueEffectType::Angry);
    EXPECT_TRUE(NonePlaying("Angry"));
    EXPECT_TRUE(AllPlaying("Hearts"));
    // Without a kind it stops whatever still runs, here only Hearts.
    effects->StopEffect();
    EXPECT_TRUE(NonePlaying("Hearts"));
    EXPECT_TRUE(effects->Running().empty());
}

TEST_F(EpisodePlayerEffectsTest, NewMusicFadesTheOldOutOverHalfASecondAndComesInAtFullVolume) {
    Load("theme_calm", {{"music/Theme_Calm.wav", AssetKind::AudioClip, Wav()}});
    Open(KaiLine("a", "One.", "t") + "," +
         R"({"kind": "TransitionNode", "id": "t", "music": "Theme_Calm",
             "connections": {"output": ["b"]}},)" +
         KaiLine("b", "Two."));
    Engine::AudioSource& audio = *view->_audio.Get();
    // Starts from a clip-independent state that is playing at full volume, so that there is a fade
    // to measure.
    audio.volume = 1.0f;
    audio.Play();
    ReadLine();
    Tap();
    EXPECT_EQ(NodeId(), "b");  // music alone does not hold the story
    EXPECT_EQ(Text(Season().music), "Theme_Calm");
    // Halfway through the 0.5 s fade the volume is near 1 - 0.25 / 0.5 = 0.5; the bounds leave
    // room for whole frames.
    engine->RunFor(0.25);
    EXPECT_GT(audio.volume, 0.4f);
    EXPECT_LT(audio.volume, 0.6f);
    engine->RunFor(0.3);  // past 0.5 s: out, then in within a frame
    engine->RunFrames(2);
    EXPECT_EQ(audio.volume, 1.0f);
    EXPECT_TRUE(audio.isPlaying());
    ASSERT_NE(audio.clip, nullptr);
    EXPECT_EQ(audio.clip->name, "Theme_Calm");
    EXPECT_TRUE(audio.loop);
}

TEST_F(EpisodePlayerEffectsTest, TheMusicObjectOutlivesTheScreenAndGoesWhenTheEpisodeIsLeft) {
    Open(KaiLine("a", "One."));
    EpisodePlayerAudio* music = EpisodePlayerAudio::Instance();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(&music->gameObject(), engine->Find("Audio"));
    ASSERT_TRUE(Tap("ExitButton"));
    // The state change and the removal of the object are checked one frame after the tap.
    engine->RunFrames(1);
    EXPECT_EQ(EpisodePlayerAudio::Instance(), nullptr);
    EXPECT_EQ(engine->Find("Audio"), nullptr);
    EXPECT_NE(model().player->StateAs<Model::PlayerStates::MainMenuState>(), nullptr);
}

}  // namespace
}  // namespace Model::Scenes::Testing
