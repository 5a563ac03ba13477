// Feeds arbitrary bytes to the build loader and the lint over it, then plays whatever loaded; the
// character and markers loaders share the field reading and get the same bytes. Authored files
// come from outside the program and must never crash it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/Lint.h"
#include "story/loading/MarkersLoader.h"

namespace {

const Dialogue::CharacterSet& Characters() {
    static const Dialogue::CharacterSet characters = [] {
        auto kai = std::make_shared<Dialogue::CharacterInfo>();
        kai->Name = "Kai";
        auto player = std::make_shared<Dialogue::CharacterInfo>();
        player->Name = "Player";
        player->isPlayer = true;
        return Dialogue::CharacterSet{{"kai", kai}, {"player", player}};
    }();
    return characters;
}

// Walks the first connected way out of each node for a bounded number of steps.
void Play(Dialogue::DialogueGraph& graph) {
    if (!graph.Init("")) {
        return;
    }
    for (int step = 0; step < 64; ++step) {
        Dialogue::BaseNode* node = graph.State();
        bool moved = false;
        for (const Dialogue::Port* port : node->Outputs()) {
            if (graph.MoveThrough(port->Name())) {
                moved = true;
                break;
            }
        }
        if (!moved) {
            return;
        }
        (void)graph.Predecessor();
        (void)node->GetValue(node->output);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Dialogue::BuildLoadResult result =
        Dialogue::BuildLoader::Load(text, "fuzz.json", "Start", Characters());
    for (const Dialogue::ContentProblem& problem : result.problems) {
        (void)problem.ToString();
    }
    if (result.graph != nullptr) {
        Play(*result.graph);
    }
    const auto problems = Dialogue::lint(
        {{"fuzz.json", "episode 1", "Start", text}, {"fuzz2.json", "episode 1", "Other", text}},
        Characters());
    (void)problems;
    (void)Dialogue::CharacterInfoLoader::Load(text, "kai.json");
    (void)Dialogue::MarkersLoader::Load(text, "season1.json");
    return 0;
}
