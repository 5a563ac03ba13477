// Paths of the story fixtures and the characters the example builds speak with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/ContentText.h"

namespace Dialogue::Testing {

// The root is a macro set at compile time. The argument must be relative, because operator/ drops
// the left side when the right one is absolute.
inline std::filesystem::path StoryFixture(const std::string& relative) {
    return std::filesystem::path(ENCORE_TEST_FIXTURES) / "story" / relative;
}

// An unreadable file fails the test by name but returns an empty string, so the caller carries on.
inline std::string FixtureText(const std::string& relative) {
    const auto text = ContentText::ReadFile(StoryFixture(relative));
    EXPECT_TRUE(text.has_value()) << relative;
    return text.value_or("");
}

// One reported problem fails the test, yet the set loaded so far is still returned.
inline CharacterSet ExampleCharacters() {
    std::vector<ContentProblem> problems;
    CharacterSet characters =
        CharacterInfoLoader::LoadFolder(StoryFixture("example/characters"), problems);
    EXPECT_TRUE(problems.empty());
    return characters;
}

}  // namespace Dialogue::Testing
