// Audio sources and particle systems: what plays, for how long.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/ParticleSystem.h"

namespace {

// Plays audio sources and particle systems over simulated time and checks whether they still run,
// where they stand and how much they have emitted. Each test adds one component to the shared
// object, starts it and steps the engine past the points of interest.
class MediaTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    // Its initializer uses the engine, so it has to stay declared after it.
    Engine::GameObject& object = engine.CreateObject("Audio");
};

TEST_F(MediaTest, AnAudioSourceStopsAtTheClipEndUnlessItLoops) {
    auto& source = object.AddComponent<Engine::AudioSource>();
    source.clip = std::make_shared<Engine::AudioClip>(Engine::AudioClip{"tap", 0.5f});
    source.Play();
    engine.RunFor(0.45);
    EXPECT_TRUE(source.isPlaying());
    engine.RunFor(0.1);
    EXPECT_FALSE(source.isPlaying());
    // Reaching the end also rewinds: the time is back at zero, not left at 0.5.
    EXPECT_FLOAT_EQ(source.time(), 0.0f);

    source.loop = true;
    source.Play();
    engine.RunFor(0.6, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    // Looping wraps the time: 0.6 s into a 0.5 s clip is 0.1 s.
    EXPECT_NEAR(source.time(), 0.1f, 1e-4);
}

TEST_F(MediaTest, APausedSourceKeepsItsPlaceAndASourceWithoutAClipDoesNotPlay) {
    auto& source = object.AddComponent<Engine::AudioSource>();
    source.Play();
    EXPECT_FALSE(source.isPlaying());

    source.clip = std::make_shared<Engine::AudioClip>(Engine::AudioClip{"theme", 10.0f});
    source.Play();
    engine.RunFor(1.0, 0.1f);
    source.Pause();
    engine.RunFor(1.0, 0.1f);
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    engine.RunFor(0.5, 0.1f);
    // The paused second does not count: 1.0 + 0.5 = 1.5.
    EXPECT_NEAR(source.time(), 1.5f, 1e-4);
    source.mute = true;
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.audibleVolume(), 0.0f);
}

TEST_F(MediaTest, AParticleSystemEmitsEvenlyOverItsDurationAndStopsUnlessItLoops) {
    auto& particles = object.AddComponent<Engine::ParticleSystem>();
    particles.duration = 1.0f;
    // Ten particles in one second is one every 0.1 s, so 0.55 s gives 5, and 2.55 s of looping
    // gives 25.
    particles.emissionCount = 10;
    particles.Play();
    engine.RunFor(0.55, 0.05f);
    EXPECT_EQ(particles.emitted(), 5);
    engine.RunFor(0.5, 0.05f);
    EXPECT_EQ(particles.emitted(), 10);
    EXPECT_FALSE(particles.isPlaying());

    particles.loop = true;
    particles.Restart();
    engine.RunFor(2.55, 0.05f);
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_EQ(particles.emitted(), 25);

    // Clear resets the count but does not stop the system, so the next 0.2 s add 2.
    particles.Clear();
    engine.RunFor(0.2, 0.05f);
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_EQ(particles.emitted(), 2);
}

}  // namespace
