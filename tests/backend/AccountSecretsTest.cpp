// The file of account secrets: what is stored is read back by the next run, the file is the
// owner's alone, and a damaged file is moved aside, logged in red and read as empty. No secret
// reaches the log.
#include "backend/AccountSecrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/Dbg.h"
#include "platform/services/LogSink.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Tests AccountSecrets on a real file in a temporary folder. Secrets get there through Store(), or
// the test writes the file's text itself; another AccountSecrets on the same path then plays the
// next run, since the object that stored a secret could answer from memory. The fixture collects
// the log lines through LogSink, which lets the tests check both that damage is reported and that
// no secret appears.
constexpr const char* kSecretA = "s1.QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE";
constexpr const char* kSecretB = "s1.QkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkI";

// Binary mode keeps line ends as they are, so contents can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The mask drops the set-id and sticky bits, leaving the nine read, write and execute bits to
// compare.
fs::perms Permissions(const fs::path& file) {
    return fs::status(file).permissions() & fs::perms::all;
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

class AccountSecretsTest : public ::testing::Test {
protected:
    AccountSecretsTest() {
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
    }
    // The writer captures `this`, so it has to be removed before `log` is destroyed, or a later
    // log line would write into a dead fixture.
    ~AccountSecretsTest() override { Platform::LogSink::SetWriter({}); }

    bool LoggedAnywhere(std::string_view text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    // Must stay declared before `file`, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TestTempFolder folder{"encore-secrets"};
    fs::path file = folder.path() / AccountSecrets::kFileName;
    std::vector<std::string> log;
};

TEST_F(AccountSecretsTest, StoredSecretsAreReadBackFromTheFileByTheNextRun) {
    {
        AccountSecrets secrets(file);
        EXPECT_EQ(secrets.Find("guest-1"), std::nullopt);
        ASSERT_TRUE(secrets.Store("guest-1", kSecretA).ok);
        ASSERT_TRUE(secrets.Store("guest-2", "s1.old").ok);
        ASSERT_TRUE(secrets.Store("guest-2", kSecretB).ok);  // a newer secret replaces the old
    }
    AccountSecrets next(file);
    EXPECT_EQ(next.Find("guest-1"), kSecretA);
    EXPECT_EQ(next.Find("guest-2"), kSecretB);
    EXPECT_EQ(next.Find("guest-3"), std::nullopt);
    // A replaced secret must be gone from the file, not merely overridden by a later entry.
    EXPECT_EQ(Content(file).find("s1.old"), std::string::npos);
    EXPECT_FALSE(LoggedAnywhere(kSecretA));
    EXPECT_FALSE(LoggedAnywhere(kSecretB));
}

TEST_F(AccountSecretsTest, TheFileIsReadableAndWritableByItsOwnerOnly) {
    // With a umask of 077 a file created as 0666 would end up 0600 too and hide a writer that
    // never narrows it. The umask belongs to the whole process, so the result is kept in `stored`
    // and the old value put back before the ASSERT, which may leave the test.
    const mode_t previous = ::umask(0);  // nothing taken away: 0600 must come from the writer
    AccountSecrets secrets(file);
    const bool stored = secrets.Store("guest-1", kSecretA).ok;
    ::umask(previous);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Permissions(file), kOwnerOnly);

    // A file that came with wider permissions is narrowed when it is read.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    AccountSecrets next(file);
    EXPECT_EQ(next.Find("guest-1"), kSecretA);
    EXPECT_EQ(Permissions(file), kOwnerOnly);
}

TEST_F(AccountSecretsTest, ADamagedFileIsMovedAsideLoggedInRedAndReadAsEmpty) {
    // The first text is cut off inside a real secret, which gives the log check below something to
    // find if the damaged content were printed. The last one is valid JSON whose escapes decode to
    // a line break inside the secret.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", std::string("{\"accounts\": {\"guest-1\": \"") + kSecretA},
        {"not an object", "[1, 2]"},
        {"no accounts", "{\"guest-1\": \"s1.x\"}"},
        {"accounts not an object", "{\"accounts\": [\"s1.x\"]}"},
        {"a secret not a text", "{\"accounts\": {\"guest-1\": 7}}"},
        {"a secret no request can carry", "{\"accounts\": {\"guest-1\": \"s1.a\\r\\nX: y\"}}"},
    };
    const fs::path aside = file.string() + AccountSecrets::kDamagedSuffix;
    for (const auto& c : cases) {
        log.clear();
        // Removes what the previous case moved aside, so that the content checked below can come
        // from this case alone.
        fs::remove(aside);
        Write(file, c.text);

        AccountSecrets secrets(file);
        EXPECT_EQ(secrets.Find("guest-1"), std::nullopt) << c.name;
        EXPECT_FALSE(fs::exists(file)) << c.name;
        EXPECT_EQ(Content(aside), c.text) << c.name;
        const std::string red =
            Dbg::Colored("[AccountSecrets] :: Load :: " + file.string(), Dbg::Red);
        // The text is cut before the closing color tag: the opening tag, the message and the path
        // must match, while the logged line may go on after the path.
        EXPECT_TRUE(LoggedAnywhere(red.substr(0, red.find("</color>")))) << c.name;
        EXPECT_FALSE(LoggedAnywhere(kSecretA)) << c.name;

        // The next secret starts a fresh file; the damaged one stays as it was.
        ASSERT_TRUE(secrets.Store("guest-2", kSecretB).ok) << c.name;
        EXPECT_EQ(AccountSecrets(file).Find("guest-2"), kSecretB) << c.name;
        EXPECT_EQ(Content(aside), c.text) << c.name;
    }
}

TEST_F(AccountSecretsTest, ASecretNoRequestCouldCarryIsRefusedAndNotWritten) {
    // Empty, with a space, with a line break that would begin another header line, and too long:
    // the prefix "s1." brings the last to kMaxSecretLength + 3 characters.
    const std::string refused[] = {
        "",
        "s1.a b",
        "s1.a\r\nX-Other: 1",
        std::string("s1.") + std::string(AccountSecrets::kMaxSecretLength, 'a'),
    };
    AccountSecrets secrets(file);
    for (const std::string& secret : refused) {
        EXPECT_FALSE(secrets.Store("guest-1", secret).ok) << secret;
        // A refused secret must not linger in memory either, where it would be handed out until
        // the end of the run.
        EXPECT_EQ(secrets.Find("guest-1"), std::nullopt) << secret;
    }
    EXPECT_FALSE(fs::exists(file));
    // The counter-check: a rule that refused everything would pass the loop above.
    EXPECT_TRUE(AccountSecrets::IsWellFormed(kSecretA));
}

}  // namespace
