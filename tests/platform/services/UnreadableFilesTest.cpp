// A local file that does not read is set aside, never deleted: one damaged after another keeps
// every one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/services/LocalNotifications.h"
#include "platform/services/LogSink.h"
#include "platform/services/Preferences.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes are compared unconverted. A file that cannot be opened gives
// an empty string, so a missing copy fails the comparisons below.
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UnreadableFiles, EachDamagedFileIsKeptAsideUnderAFreeName) {
    // Constructing the object is enough to read the file and set it aside, so each reader builds
    // one and lets it go.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> open;
    } readers[] = {
        {"preferences.json", [](const fs::path& f) { Platform::Preferences prefs(f); }},
        {"notifications.json", [](const fs::path& f) { Platform::LocalNotifications schedule(f); }},
    };
    Platform::LogSink::SetWriter([](std::string_view) {});
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        TestTempFolder folder;
        const fs::path file = folder.path() / reader.name;
        // Each round writes the original name anew and damages it again. The first copy takes
        // ".unreadable"; later ones find that name in use and count up from 2, so no earlier copy
        // is overwritten.
        for (const char* text : {"{first", "{second", "{third"}) {
            std::ofstream(file) << text;
            reader.open(file);
        }
        EXPECT_EQ(Content(file.string() + ".unreadable"), "{first");
        EXPECT_EQ(Content(file.string() + ".unreadable.2"), "{second");
        EXPECT_EQ(Content(file.string() + ".unreadable.3"), "{third");
    }
    Platform::LogSink::SetWriter({});
}

}  // namespace
