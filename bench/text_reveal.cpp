// One engine frame of a dialogue line being typed out while a letter animation runs on it: a
// 200-character line over several wrapped lines (four seconds to reveal), per animation mode.
// Every 4.3 s of game time the line is written again, outside the timed part, and so is an
// animation that ended after its steps.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Text.h"
#include "story/text/TextWriter.h"
#include "story/text/VertexAttributeModifier.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Host : public Engine::Component {};

constexpr int kLineCharacters = 200;

// 200 characters without the markup.
std::string Line() {
    const std::string chunk = "Wait, <b>you</b> came back? ";
    const int chunkCharacters = 21;
    std::string line;
    int characters = 0;
    while (characters + chunkCharacters <= kLineCharacters) {
        line += chunk;
        characters += chunkCharacters;
    }
    return line + std::string(kLineCharacters - characters, '.');
}

void BM_TextRevealFrame(benchmark::State& state) {
    Engine::Engine engine;
    Engine::GameObject& object = engine.CreateObject("Dialog");
    object.SetActive(false);
    Engine::Text& text = object.AddComponent<Engine::Text>();
    text.SetWrapWidth(700.0f);
    text.SetText(Line());
    VertexAttributeModifier& modifier = object.AddComponent<VertexAttributeModifier>();
    modifier.MeshAnimationMode =
        static_cast<VertexAttributeModifier::AnimationMode>(state.range(0));
    Host& host = object.AddComponent<Host>();
    object.SetActive(true);

    bool writing = false;
    int lines = 0;
    auto write = [&] {
        writing = true;
        ++lines;
        host.StartCoroutine(TextWriter::StartWriting(
            text, [] {}, [&] { writing = false; }, 0.0075f));
    };
    write();
    for (auto _ : state) {
        if (!writing || !modifier.isPlaying()) {
            // A new line, or the animation again once its step count ran out.
            state.PauseTiming();
            if (!writing) {
                write();
            }
            if (!modifier.isPlaying()) {
                modifier.Play();
            }
            state.ResumeTiming();
        }
        engine.Step(kFrame);
    }
    if (text.characterCount() != kLineCharacters || lines < 1) {
        state.SkipWithError("the line was not laid out as expected");
    }
    state.counters["lines"] = lines;
}

BENCHMARK(BM_TextRevealFrame)->ArgName("mode")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
