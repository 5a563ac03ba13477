// One reader per node kind, each asking for exactly that kind's fields.
#include "story/loading/NodeReader.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/graph/ItemNode.h"
#include "story/graph/NoteNode.h"
#include "story/graph/PlayerOutfitsNode.h"
#include "story/graph/TransitionNode.h"
#include "story/loading/ConditionReader.h"

namespace Dialogue {

namespace {

using Reader = std::unique_ptr<BaseNode> (*)(FieldReader&, const CharacterSet&);

// Makes a node of one concrete type from authored fields, chosen by its kind name.
// `NodeReader::Read` looks the name up in kReaders and calls the function of that row, which
// creates the node and asks the FieldReader for one field after another. The readers share one
// signature so that they fit the table, though only the dialogue reader uses the character set.
// The list of kinds is derived from the same table at compile time, so the names offered and the
// names accepted cannot drift apart.
std::shared_ptr<const CharacterInfo> ReadCharacter(FieldReader& fields,
                                                   const CharacterSet& characters) {
    const std::string name = fields.String("character");
    // A line may have no character: that gives null without an error.
    if (name.empty()) {
        return nullptr;
    }
    const auto it = characters.find(name);
    if (it == characters.end()) {
        // Logged rather than thrown, so the rest of the line is still read and its other problems
        // show up in the same run.
        fields.Error(fmt::format("character \"{}\" is not a known character", name));
        return nullptr;
    }
    return it->second;
}

// An error in one field does not end the reading; the node is returned either way and the caller
// learns of problems from the log behind `fields`.
std::unique_ptr<BaseNode> ReadDialogue(FieldReader& fields, const CharacterSet& characters) {
    auto node = std::make_unique<DialogueNode>();
    node->character = ReadCharacter(fields, characters);
    node->Name = fields.String("Name");
    node->currentPose = fields.String("currentPose");
    node->currentEmotion = fields.String("currentEmotion");
    node->currentAddon = fields.String("currentAddon");
    node->currentSeason = fields.Int("currentSeason");
    node->text = fields.String("text");
    node->system_message = fields.String("system_message");
    node->answers = fields.Objects<Answer>("answers", [](FieldReader& item) {
        // The values fill Answer by position, and a braced list is evaluated from left to right,
        // so the order here must match the order of the struct's members.
        return std::optional<Answer>(Answer{item.String("text"), item.Int("cost")});
    });
    node->markers = fields.Objects<Marker>("markers", [](FieldReader& item) {
        // Filled by position as well: first the flag, then the text that goes with it.
        return std::optional<Marker>(Marker{item.String("param"), item.String("text")});
    });
    return node;
}

// The character set is left unnamed because a branch has no use for it; the parameter is there to
// match `Reader`.
std::unique_ptr<BaseNode> ReadBranch(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<Branch>();
    node->conditions = fields.Objects<Condition>("conditions", ConditionReader::Read);
    node->success = fields.Bool("success");
    return node;
}

std::unique_ptr<BaseNode> ReadComparsion(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<ComparsionNode>();
    node->data = fields.Objects<ComparisonStore>("data", [](FieldReader& item) {
        // By position again: marker, priority, param. The script compiler's compare rows write
        // these same three fields.
        return std::optional<ComparisonStore>(
            ComparisonStore{item.String("marker"), item.Float("priority"), item.String("param")});
    });
    return node;
}

std::unique_ptr<BaseNode> ReadConnector(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<ConnectorNode>();
    node->NextBuildNode = fields.String("NextBuildNode");
    return node;
}

// The three lists below have item types of their own, each with its own small reader; the rest are
// plain strings.
std::unique_ptr<BaseNode> ReadEnd(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<EndNode>();
    node->scene_name = fields.String("scene_name");
    node->next_build = fields.String("next_build");
    node->next_episode = fields.String("next_episode");
    node->clothes = fields.Objects<Clothes>("clothes", [](FieldReader& item) {
        return std::optional<Clothes>(
            Clothes{item.String("image"), item.Int("cost"), item.String("marker")});
    });
    node->characters = fields.Objects<Characters>("characters", [](FieldReader& item) {
        return std::optional<Characters>(
            Characters{item.String("type"), item.String("img"), item.String("build")});
    });
    node->tattoos = fields.Objects<Tattoo>("tattoos", [](FieldReader& item) {
        return std::optional<Tattoo>(Tattoo{item.String("image"), item.Int("cost")});
    });
    node->outfit = fields.String("outfit");
    node->background = fields.String("background");
    node->globalscreen_path = fields.String("globalscreen_path");
    node->dressingup_path = fields.String("dressingup_path");
    node->episodend_path = fields.String("episodend_path");
    return node;
}

std::unique_ptr<BaseNode> ReadIllustration(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<IllustrationNode>();
    node->illustrationName = fields.String("illustrationName");
    // A field of the illustration itself, separate from the node's id; the story script fills it
    // from its GALLERY_ID word.
    node->_id = fields.String("_id");
    node->illustrationSprite = fields.String("illustrationSprite");
    return node;
}

std::unique_ptr<BaseNode> ReadItem(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<ItemNode>();
    node->itemName = fields.String("itemName");
    node->itemSprite = fields.String("itemSprite");
    return node;
}

std::unique_ptr<BaseNode> ReadNote(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<NoteNode>();
    node->noteText = fields.String("noteText");
    return node;
}

std::unique_ptr<BaseNode> ReadPlayerOutfits(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<PlayerOutfitsNode>();
    node->outfit = fields.String("outfit");
    return node;
}

// Authored spelling and enum value side by side. The story script writes these exact strings, so a
// renamed entry has to change there too.
constexpr std::array<std::pair<std::string_view, TransitionMaterial>, 2> kMaterials{{
    {"Stars", TransitionMaterial::Stars},
    {"Fade", TransitionMaterial::Fade},
}};

// The script's words "in", "inout" and "out" arrive here as "In", "InOut" and "Out".
constexpr std::array<std::pair<std::string_view, TransitionMode>, 3> kModes{{
    {"In", TransitionMode::In},
    {"InOut", TransitionMode::InOut},
    {"Out", TransitionMode::Out},
}};

std::unique_ptr<BaseNode> ReadTransition(FieldReader& fields, const CharacterSet&) {
    auto node = std::make_unique<TransitionNode>();
    node->transitionType =
        fields.Enum<TransitionMaterial>("transitionType", kMaterials, TransitionMaterial::Stars);
    node->transitionMode =
        fields.Enum<TransitionMode>("transitionMode", kModes, TransitionMode::In);
    node->t_to_left = fields.Bool("t_to_left");
    node->t_to_right = fields.Bool("t_to_right");
    node->bg = fields.String("bg");
    node->music = fields.String("music");
    return node;
}

// The count is written by hand. Too many rows do not compile, but too few leave entries with an
// empty name and a null reader, so change the count together with the rows.
constexpr std::array<std::pair<std::string_view, Reader>, 10> kReaders{{
    {DialogueNode::kTypeName, ReadDialogue},
    {Branch::kTypeName, ReadBranch},
    {ComparsionNode::kTypeName, ReadComparsion},
    {ConnectorNode::kTypeName, ReadConnector},
    {EndNode::kTypeName, ReadEnd},
    {IllustrationNode::kTypeName, ReadIllustration},
    {ItemNode::kTypeName, ReadItem},
    {NoteNode::kTypeName, ReadNote},
    {PlayerOutfitsNode::kTypeName, ReadPlayerOutfits},
    {TransitionNode::kTypeName, ReadTransition},
}};

// Copies the name column of kReaders, in the same order, and takes its size from there, so a new
// row needs no change here.
constexpr std::array<std::string_view, kReaders.size()> KindNames() {
    std::array<std::string_view, kReaders.size()> names{};
    for (std::size_t i = 0; i < kReaders.size(); ++i) {
        names[i] = kReaders[i].first;
    }
    return names;
}

// Has static storage, so the span returned by `Kinds` stays valid for as long as the program runs.
constexpr auto kKinds = KindNames();

}  // namespace

// A linear search with an exact, case-sensitive match. For an unknown kind nothing is logged here,
// so the caller has to report the null itself.
std::unique_ptr<BaseNode> NodeReader::Read(std::string_view kind, FieldReader& fields,
                                           const CharacterSet& characters) {
    for (const auto& [name, reader] : kReaders) {
        if (name == kind) {
            return reader(fields, characters);
        }
    }
    return nullptr;
}

std::span<const std::string_view> NodeReader::Kinds() {
    return kKinds;
}

}  // namespace Dialogue
