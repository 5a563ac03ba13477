// The installation id (the guest's account id) kept twice in the data directory: a damaged copy is
// moved aside and rewritten from the other; only when neither holds an id is a new one made.
#include "platform/services/InstallationId.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/LogSink.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;
using Platform::InstallationId;

constexpr const char* kSession = InstallationId::kSessionFile;
constexpr const char* kCopy = InstallationId::kCopyFile;
// Has the form of a generated id, 32 lower-case hex digits.
constexpr const char* kOldId = "0123456789abcdef0123456789abcdef";

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// Load reads it. Earlier content is cut off.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Holding(const std::string& id) {
    // The JSON library escapes quotes and control characters, so an odd id still gives a
    // well-formed record, and only the check of the id itself can refuse it.
    return nlohmann::json{{"installation_id", id}}.dump();
}

class InstallationIdTest : public ::testing::Test {
protected:
    InstallationIdTest() {
        // The writer keeps a pointer to this fixture, so the destructor must remove it before
        // `log` is gone.
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
    }
    ~InstallationIdTest() override { Platform::LogSink::SetWriter({}); }

    // What a file of the folder holds, or "(none)".
    std::string Held(const char* name) const {
        // An empty file gives "", which keeps it apart from a missing one.
        return fs::exists(dir / name) ? Content(dir / name) : "(none)";
    }

    TestTempFolder temp{"encore-guest"};
    fs::path dir = temp.path();
    std::vector<std::string> log;
};

// Texts a copy may hold that do not name an installation id.
const char* const kDamaged[] = {
    "{not json",
    "",
    "[]",
    "{\"installation_id\":5}",
    "{\"installation_id\":\"\"}",
    "{\"installation_id\":\"0123456789",
    "{\"session_count\":4}",
};

TEST_F(InstallationIdTest, ADamagedCopyIsMovedAsideAndRewrittenFromTheOther) {
    for (const char* damaged : {kSession, kCopy}) {
        // Comparing pointers is enough here, because `damaged` was copied from one of these two
        // constants.
        const char* sound = damaged == kSession ? kCopy : kSession;
        // The texts cover broken JSON, an empty file, the wrong JSON type, a number or an empty
        // string as the id, a record cut off midway and a valid record without an id.
        for (const char* text : kDamaged) {
            SCOPED_TRACE(std::string(damaged) + " holding '" + text + "'");
            // Starting afresh also removes the last round's ".damaged" file; otherwise this
            // round's would get a numbered name.
            fs::remove_all(dir);
            fs::create_directories(dir);
            Write(dir / sound, Holding(kOldId));
            Write(dir / damaged, text);

            const auto read = InstallationId::Load(dir);
            EXPECT_EQ(read.id, kOldId);
            EXPECT_FALSE(read.made);
            // Something was damaged, but the id survived in the other copy, so nothing counts as
            // lost.
            EXPECT_FALSE(read.Lost());
            ASSERT_EQ(read.damaged.size(), 1u);
            // The damaged text is kept byte for byte, not just reported.
            EXPECT_EQ(Content(dir / (std::string(damaged) + ".damaged")), text);
            EXPECT_EQ(InstallationId::Parse(Held(damaged)), kOldId);
            EXPECT_EQ(InstallationId::Parse(Held(sound)), kOldId);
        }
    }
}

TEST_F(InstallationIdTest, AnIdTheBackendWouldRefuseIsADamagedCopy) {
    // An id has 1 to 128 characters, each an ASCII letter, a digit, '_' or '-'; 128 and 129 test
    // the limit from both sides. The NUL case passes its length of 5, since the string would
    // otherwise end at "ab". The accented case is split into two literals so that "cd" is not read
    // as part of the hex escape.
    const struct {
        const char* name;
        std::string id;
        bool valid;
    } cases[] = {
        {"a quote", "ab\"cd", false},
        {"100 000 characters", std::string(100000, 'a'), false},
        {"129 characters", std::string(129, '7'), false},
        {"a blank", "ab cd", false},
        {"a dot", "ab.cd", false},
        {"a slash", "ab/cd", false},
        {"a letter beyond ASCII",
         "ab\xC3\xA9"
         "cd",
         false},
        {"a NUL", std::string("ab\0cd", 5), false},
        {"128 characters", std::string(128, 'Z'), true},
        {"one character", "x", true},
        {"letters, digits, '_' and '-'", "Guest_01-zz", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(dir / kSession, Holding(c.id));
        Write(dir / kCopy, Holding(kOldId));

        const auto read = InstallationId::Load(dir);
        // Both copies are readable here, so a valid id from the session record wins over the old
        // id in the other copy.
        EXPECT_EQ(read.id, c.valid ? c.id : kOldId);
        EXPECT_EQ(fs::exists(dir / "analytics_session.json.damaged"), !c.valid);
        EXPECT_EQ(InstallationId::IsValid(c.id), c.valid);
    }
}

TEST_F(InstallationIdTest, MadeIdsAreAlwaysValid) {
    // Each call makes a new id, so many are tried: a character that appears only now and then
    // would slip past a single one.
    for (int i = 0; i < 200; ++i) {
        const std::string id = InstallationId::Make();
        ASSERT_TRUE(InstallationId::IsValid(id)) << id;
    }
}

TEST_F(InstallationIdTest, AFolderWhereACopyShouldBeIsMovedAsideLikeADamagedCopy) {
    Write(dir / kSession, Holding(kOldId));
    // The inner folder makes this one non-empty, so it has to be moved as a whole; deleting it
    // would lose what it holds.
    fs::create_directories(dir / kCopy / "inside");
    const auto read = InstallationId::Load(dir);
    EXPECT_EQ(read.id, kOldId);
    EXPECT_TRUE(fs::is_directory(dir / (std::string(kCopy) + ".damaged") / "inside"));
    EXPECT_EQ(InstallationId::Parse(Held(kCopy)), kOldId);
}

TEST_F(InstallationIdTest, AMissingCopyIsWrittenFromTheOtherWithoutComplaint) {
    for (const char* missing : {kSession, kCopy}) {
        SCOPED_TRACE(missing);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(dir / (missing == kSession ? kCopy : kSession), Holding(kOldId));

        const auto read = InstallationId::Load(dir);
        EXPECT_EQ(read.id, kOldId);
        EXPECT_FALSE(read.made);
        // A missing copy is no damage: it is written again, but nothing is reported or moved
        // aside.
        EXPECT_TRUE(read.damaged.empty());
        EXPECT_EQ(InstallationId::Parse(Held(missing)), kOldId);
    }
}

TEST_F(InstallationIdTest, AFirstStartMakesAnIdKeptInBothCopies) {
    const auto read = InstallationId::Load(dir);
    // regex_match has to cover the whole string, so this means exactly 32 lower-case hex digits.
    EXPECT_TRUE(std::regex_match(read.id, std::regex("[0-9a-f]{32}"))) << read.id;
    EXPECT_TRUE(read.made);
    EXPECT_FALSE(read.Lost()) << "nothing was there to lose";
    EXPECT_EQ(InstallationId::Parse(Held(kSession)), read.id);
    EXPECT_EQ(InstallationId::Parse(Held(kCopy)), read.id);
    // A second start reads the stored id and does not make another.
    EXPECT_EQ(InstallationId::Load(dir).id, read.id);
}

TEST_F(InstallationIdTest, WithBothCopiesDamagedANewGuestIsMadeAndBothAreKeptAside) {
    Write(dir / kSession, "{not json");
    // An empty file counts as damaged, not as missing, so two damaged copies are reported.
    Write(dir / kCopy, "");
    const auto read = InstallationId::Load(dir);
    EXPECT_TRUE(read.made);
    EXPECT_TRUE(read.Lost());
    EXPECT_EQ(read.damaged.size(), 2u);
    EXPECT_EQ(Held("analytics_session.json.damaged"), "{not json");
    // Shows that the empty file was really moved: had it been dropped, this would read "(none)".
    EXPECT_EQ(Held("installation_id.json.damaged"), "");
    EXPECT_EQ(InstallationId::Parse(Held(kSession)), read.id);
    EXPECT_EQ(InstallationId::Parse(Held(kCopy)), read.id);
}

TEST_F(InstallationIdTest, AnEarlierDamagedCopyAsideIsNeverWrittenOver) {
    Write(dir / kCopy, Holding(kOldId));
    for (const char* text : {"first", "second", "third"}) {
        // The load before has repaired this file from the other copy, so each round damages a
        // sound record again.
        Write(dir / kSession, text);
        EXPECT_EQ(InstallationId::Load(dir).id, kOldId);
    }
    EXPECT_EQ(Held("analytics_session.json.damaged"), "first");
    // Numbering starts at 2, as the first file set aside has no number.
    EXPECT_EQ(Held("analytics_session.json.damaged.2"), "second");
    EXPECT_EQ(Held("analytics_session.json.damaged.3"), "third");
}

TEST_F(InstallationIdTest, CopiesThatDisagreeKeepTheSessionRecordsIdAndSetTheOtherAside) {
    Write(dir / kSession,
          "{\"installation_id\":\"" + std::string(kOldId) + "\",\"session_count\":3}");
    // This copy is sound in itself. It is set aside only because its id differs, so the other id
    // can still be found later.
    Write(dir / kCopy, Holding("another"));
    const auto read = InstallationId::Load(dir);
    EXPECT_EQ(read.id, kOldId);
    EXPECT_FALSE(read.Lost());
    EXPECT_EQ(Held("installation_id.json.damaged"), Holding("another"));
    EXPECT_EQ(InstallationId::Parse(Held(kCopy)), kOldId);
    // Only the other copy is rewritten; a new record holding just the id would lose the session
    // count.
    EXPECT_NE(Held(kSession).find("\"session_count\":3"), std::string::npos)
        << "a sound record keeps what else it holds";
}

}  // namespace
