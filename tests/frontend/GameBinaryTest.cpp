// The real `encore` binary: headless scripts with the embedded server and a fresh data
// directory, and an interactive run in a tmux pane driven by keys.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "frontend/EmbeddedServer.h"
#include "server/SqliteConnection.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string output;
};

Ran RunCommand(const std::string& command) {
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return ran;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        ran.output.append(buffer, n);
    }
    const int raw = pclose(pipe);
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ran;
}

class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    Ran Headless(const std::string& script) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        return RunCommand(std::string(ENCORE_GAME_BINARY) + " --headless --script " +
                          file.string() + " --data-dir " + (dir / "data").string() + " 2>&1");
    }

    // Like Headless, with more options of `encore` before the script's.
    Ran HeadlessWith(const std::string& options, const std::string& script,
                     const std::string& environment = {}) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        return RunCommand(environment + ENCORE_GAME_BINARY + " " + options +
                          " --headless --script " + file.string() + " 2>&1");
    }

    std::string GuestsLogged() {
        std::ifstream log(dir / "data" / "encore.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

    // The game's data directory, its script and the tmux socket: all gone with the test.
    TestTempFolder temp{"encore-frontend"};
    fs::path dir = temp.path();
};

// The first two lines of the sample content's opening episode (season 3, episode 1).
constexpr const char* kFirstLine = "Welcome to Solstice Cove";
constexpr const char* kSecondLine = "Before the cameras roll";
// A first start asks for the games-service sign-in; declined, the main menu's Continue goes on
// into the story.
constexpr const char* kFirstStartToTheStory =
    "expect Sign in with\npress Not now\nexpect CONTINUE S3\npress CONTINUE S3\n";
// The letter shown beside `label` in a pane ("[k] OK", "k OK"); 0 when none is.
char LetterOf(const std::string& pane, const std::string& label);

// Later starts go straight to the main menu.
// (The menu takes presses once it has come in.)
constexpr const char* kToTheStory = "expect CONTINUE S3\npress CONTINUE S3\n";
// The second start of a guest: the menu offers the social sign-in first.
constexpr const char* kSecondStartToTheStory =
    "expect Sign in to keep your progress\npress Close\nexpect CONTINUE S3\npress CONTINUE S3\n";

TEST_F(GameBinaryTest, AHeadlessScriptPlaysAgainstTheEmbeddedServer) {
    const Ran ran = Headless(std::string("expect Encore\n") + kFirstStartToTheStory + "expect " +
                             kFirstLine + "\ntap\nexpect " + kSecondLine + "\nquit\n");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("Enter: go on\n"), std::string::npos) << ran.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "server.db"));
}

// A script of tests/fixtures/frontend/, empty when it is missing.
std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(ENCORE_TEST_FIXTURES) + "/frontend/" + name);
    std::stringstream script;
    script << file.rdbuf();
    return script.str();
}

// The screen the transcript shows after `command`: up to the next command.
std::string ScreenAfter(const std::string& transcript, const std::string& command) {
    const std::string heading = "> " + command + "\n";
    const size_t start = transcript.find(heading);
    if (start == std::string::npos) {
        return "";
    }
    const size_t from = start + heading.size();
    const size_t end = transcript.find("\n> ", from);
    return transcript.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

TEST_F(GameBinaryTest, TheOpeningEpisodePlaysToItsEndWithAnswers) {
    const std::string script = Fixture("opening_episode.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("> answer 1\n"), std::string::npos) << ran.output;
    // Answers are picked by the digits players count them with, from 1, under the speaker and
    // the whole line; a premium one says its price at the right.
    EXPECT_TRUE(std::regex_search(
        ran.output, std::regex("  RAFE\n  You must be the new arrival\\. I'm Rafe\\. I keep people "
                               "from drowning\\. Mostly in\n  the pool\\.\n\n"
                               "  1  Nice to meet you, Rafe\\.\n  2  Only mostly\\?\n"
                               "  3  Save me a spot by the water\\. +12 gems\n")))
        << ran.output;
    EXPECT_NE(ran.output.find("One night down"), std::string::npos) << ran.output;
}

// A new look chosen over the episode: the hair, a tattoo too dear and one bought, and the same
// line again with the heroine drawn anew. Her name comes from a builder visit of an earlier run,
// written into the embedded backend's database between the two runs.
TEST_F(GameBinaryTest, TheChangerChangesHerLookAndTheEpisodeGoesOnFromTheSameLine) {
    ASSERT_EQ(
        Headless(std::string(kFirstStartToTheStory) + "expect " + kFirstLine + "\nquit\n").status,
        0);
    {
        std::string error;
        auto db =
            EncoreServer::SqliteConnection::Open((dir / "data" / "server.db").string(), error);
        ASSERT_NE(db, nullptr) << error;
        ASSERT_EQ(db->Exec("UPDATE piece SET body = json_set(body, '$.Name', 'Mia') "
                           "WHERE season = 's3' AND episode = ''"),
                  "");
    }
    const std::string script = Fixture("character_changer.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::string back = ScreenAfter(ran.output, "wait 4");
    // The heroine is on stage again in her outfit, with the line's expression.
    EXPECT_NE(back.find("(casual, "), std::string::npos) << back;
    EXPECT_EQ(back.find("Choose"), std::string::npos) << "the changer is gone: " << back;
}

// The menu's settings and the changer over the menu, after the first episode.
TEST_F(GameBinaryTest, TheMenusSettingsAndChangerArePlayedAfterTheFirstEpisode) {
    const std::string script = Fixture("menu_settings_and_changer.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    // Switched off in the settings: stored for the next start, the effects left at +20 dB.
    std::ifstream stored(dir / "data" / "preferences.json");
    std::stringstream text;
    text << stored.rdbuf();
    const std::string prefs = std::regex_replace(text.str(), std::regex("\\s+"), "");
    EXPECT_NE(prefs.find(R"("audMusOn":{"int":0})"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find(R"("audSndVal":{"float":20.0})"), std::string::npos) << prefs;
}

// The main menu from its start: the wheel rolled with the arrow keys, an episode opened from the
// calendar for a ticket, replayed for the last one, no ticket left, five bought, and episode 2
// opened with one of them.
TEST_F(GameBinaryTest, TheMainMenuOpensReplaysAndSellsTicketsForEpisodes) {
    const std::string script = Fixture("main_menu.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    ASSERT_EQ(ran.status, 0) << ran.output;

    // Season 4 in the middle cannot be opened; the chosen card is marked.
    const std::string rolled = ScreenAfter(ran.output, "wait 1.5");
    EXPECT_NE(rolled.find("* The Last Dance\n"), std::string::npos) << ran.output;
    EXPECT_NE(rolled.find("[·] Open season\n"), std::string::npos) << ran.output;
    // The new season's calendar: the first episode playable, the others locked.
    EXPECT_NE(ScreenAfter(ran.output, "expect EPISODE 1").find("(locked)\n"), std::string::npos)
        << ran.output;
    EXPECT_NE(
        ScreenAfter(ran.output, "expect Replay episode 1?")
            .find("│ Replay episode 1? It starts again from its beginning, for a ticket. │\n"),
        std::string::npos)
        << ran.output;
}

// The three episodes of the sample, the stand-ins and the main menu between them, a premium answer
// too dear and one bought, and Back, up to the menu's word that more episodes are coming.
TEST_F(GameBinaryTest, TheWholeSamplePlaysToTheEndOfTheStorySoFar) {
    const std::string script = Fixture("whole_sample.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    ASSERT_EQ(ran.status, 0) << ran.output;

    // The builder: the gown shows its price (and is refused for want of gems), and the name
    // typed speaks the heroine's first line.
    EXPECT_NE(ScreenAfter(ran.output, "expect gown starlight").find("\n  30 gems\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "expect far too many mirrors.")
                  .find("  MARA\n  So this is home for the summer."),
              std::string::npos)
        << ran.output;

    // 12 gems are more than the 9 a new player has after the builder's 1-gem tattoo: the warning
    // lies over the screen until OK (what it covers takes no key), and nothing is taken, so
    // episode 2 starts with the 9 and the gem of episode 1's end.
    const std::string warned = ScreenAfter(ran.output, "answer 3");
    EXPECT_NE(warned.find("│ NOT ENOUGH GEMS │\n"), std::string::npos) << ran.output;
    // OK's letter is its own for the run ("Go on" of the stand-ins keeps 'o').
    EXPECT_TRUE(std::regex_search(warned, std::regex("│ \\[[a-z]\\] OK +│\n"))) << ran.output;
    EXPECT_NE(warned.find("  ·  Nice to meet you, Rafe.\n"), std::string::npos) << ran.output;
    EXPECT_NE(warned.find(" · Exit  · Back"), std::string::npos) << ran.output;
    const std::string dismissed = ScreenAfter(ran.output, "press OK");
    EXPECT_NE(dismissed.find("  1  Nice to meet you, Rafe.\n"), std::string::npos) << ran.output;
    EXPECT_TRUE(std::regex_search(dismissed, std::regex(" [a-z] Exit  [a-z] Back"))) << ran.output;
    EXPECT_EQ(dismissed.find("NOT ENOUGH GEMS"), std::string::npos) << ran.output;
    EXPECT_NE(
        ScreenAfter(ran.output, "expect The sun is up before the drama is.").find("g Gems 10 · "),
        std::string::npos)
        << ran.output;

    // Back from the line after the branch shows the line of the branch taken (the truth was
    // told), and the other branch's line is never shown.
    EXPECT_NE(
        ScreenAfter(ran.output, "expect Everyone is still talking about last night's confession.")
            .find("  INES\n  Everyone is still talking about last night's confession.\n"),
        std::string::npos)
        << ran.output;
    EXPECT_EQ(ran.output.find("Our newcomer kept her secret"), std::string::npos) << ran.output;

    // The 10-gem answer is offered at its price and bought: no gem is left in the next build, and
    // episode 3 starts with the gem of episode 2's end.
    EXPECT_TRUE(std::regex_search(ScreenAfter(ran.output, "expect Who do I run with?"),
                                  std::regex("  3  Both of them\\. Rules are for other seasons\\. "
                                             "+10 gems\n")))
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "expect Get some sleep, if the villa lets you.")
                  .find("g Gems 0 · "),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "expect Dress to be remembered.").find("g Gems 1 · "),
              std::string::npos)
        << ran.output;
    // Not one wait in the script: every command waited for what it needed.
    EXPECT_EQ(script.find("\nwait "), std::string::npos);

    // The two tickets of a new player opened episodes 1 and 2; of the five bought, episode 3 took
    // one.
    EXPECT_NE(ScreenAfter(ran.output, "expect Dress to be remembered.").find("Tickets 4\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("New episodes of Summer Heat are on their way."), std::string::npos)
        << ran.output;
}

// The example script of the README, as a reader would copy it: it needs no waits.
TEST_F(GameBinaryTest, TheReadmesExampleScriptPlays) {
    std::ifstream readme(std::string(ENCORE_TEST_FIXTURES) + "/../../README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const size_t intro = all.find("A script that plays the opening lines:");
    ASSERT_NE(intro, std::string::npos) << "the README's example is gone";
    const size_t start = all.find("```\n", intro) + 4;
    const std::string script = all.substr(start, all.find("```", start) - start);
    EXPECT_EQ(script.find("wait"), std::string::npos) << script;
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "screen").find("Dinner in ten"), std::string::npos)
        << ran.output;
}

// The whole sample's script up to its line `marker` (left out), then the script `name`: a screen of
// the sample played another way, reached as the whole sample reaches it.
std::string SampleThen(const std::string& marker, const std::string& name) {
    const std::string sample = Fixture("whole_sample.txt");
    const size_t cut = sample.find("\n" + marker);
    const std::string script = Fixture(name);
    return cut == std::string::npos || script.empty() ? "" : sample.substr(0, cut + 1) + script;
}

TEST_F(GameBinaryTest, TheHubsOptionalTalksMayBeLeftOnceTheStarredOneIsHad) {
    const std::string script = SampleThen("# The hub:", "hub_starred_only.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture or marker";
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output.find("Someone with a star still wants to talk to you."), std::string::npos)
        << ran.output;
}

TEST_F(GameBinaryTest, TheFreeGownIsWornToTheGalaAndCostsNothing) {
    const std::string script = SampleThen("# The dressing room:", "dressing_room_free_dress.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture or marker";
    const Ran ran = Headless(script);
    EXPECT_EQ(ran.status, 0) << ran.output;
    // The suit's price badge is shown with it, and the warning lies over the room until OK.
    EXPECT_NE(ScreenAfter(ran.output, "expect 15").find("  15\n  gems\n"), std::string::npos)
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "press Wear it").find("│ Not enough gems │"),
              std::string::npos)
        << ran.output;
    // Nothing spent: the gala starts with the gems the room showed.
    const std::regex gems("Gems (\\d+)");
    std::smatch before;
    std::smatch after;
    const std::string room = ScreenAfter(ran.output, "expect Dressing room");
    const std::string gala = ScreenAfter(ran.output, "expect Mara (gown ember");
    ASSERT_TRUE(std::regex_search(room, before, gems)) << ran.output;
    ASSERT_TRUE(std::regex_search(gala, after, gems)) << ran.output;
    EXPECT_EQ(before[1].str(), after[1].str());
}

TEST_F(GameBinaryTest, StartingAgainResumesAtTheLineWhereThePlayerLeft) {
    ASSERT_EQ(Headless(std::string(kFirstStartToTheStory) + "expect " + kFirstLine +
                       "\ntap\nexpect " + kSecondLine + "\nquit\n")
                  .status,
              0);
    // The position went up before the backend stopped: nothing was left for the next start.
    EXPECT_FALSE(fs::exists(dir / "data" / "requests.dat"));
    const Ran again =
        Headless(std::string(kSecondStartToTheStory) + "expect " + kSecondLine + "\nquit\n");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find(kFirstLine), std::string::npos) << again.output;
}

TEST_F(GameBinaryTest, AWriterStartsInAnyBuildOfAnyEpisode) {
    const std::string data = " --data-dir " + (dir / "data").string();
    const struct {
        std::string options;
        const char* first;  // the first line the build shows
    } cases[] = {
        {"--episode 'episode 2' --new-player", "So, what brings you to an island full of"},
        {"--episode 'episode 1' --build Arrival" + data, "Ten hours of flying"},
        {"--episode 'episode 1_s3'" + data, kFirstLine},
    };
    // The new player's data directory is made under TMPDIR, here a folder of the test's own.
    fs::create_directories(dir / "tmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Ran ran = HeadlessWith(c.options, std::string("expect ") + c.first + "\nquit\n",
                                     "TMPDIR=" + (dir / "tmp").string() + " ");
        EXPECT_EQ(ran.status, 0) << ran.output;
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the new player's data directory is left";
}

TEST_F(GameBinaryTest, AJumpTheContentOrThePlayerCannotTakeSaysSo) {
    const struct {
        const char* options;
        const char* said;
        const char* then;  // what follows, if anything
    } cases[] = {
        {"--episode 'episode 2' --build Nowhere", "episode 2 has no build \"Nowhere\".", ""},
        {"--episode 'episode 1_s9'",
         "Cannot start at episode 1_s9: the player's document has no record of season 9.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string then = *c.then ? std::string("expect ") + c.then + "\n" : "";
        const Ran ran = HeadlessWith(std::string("--new-player ") + c.options,
                                     std::string("expect ") + c.said + "\n" + then + "quit\n");
        EXPECT_EQ(ran.status, 0) << ran.output;
    }
}

TEST_F(GameBinaryTest, TheAccountSignedInOnTheSheetIsTheAccountOfTheNextStart) {
    const Ran first = Headless(Fixture("sign_in.txt"));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(std::regex_search(ScreenAfter(first.output, "type Robin"),
                                  std::regex("\\[[a-z]\\] Robin +│\n")))
        << first.output;
    // Without the sheet this time: the games-service account is chosen and its document, with
    // the position reached, is read back.
    const Ran again = Headless(std::string(kToTheStory) + "expect " + kSecondLine + "\nquit\n");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Sign in with"), std::string::npos) << again.output;
    const std::string log = GuestsLogged();
    EXPECT_NE(log.find("[SocialAccInitTask] :: Process :: We are logged in with SocialAcc"),
              std::string::npos);
    EXPECT_EQ(log.find("refused the request"), std::string::npos) << "the token was accepted";
}

TEST_F(GameBinaryTest, AFailedExpectationExitsNonZero) {
    const Ran ran = Headless("expect Encore\nexpect A line nobody wrote\n");
    EXPECT_EQ(ran.status, 1) << ran.output;
    EXPECT_NE(ran.output.find("FAILED: expected 'A line nobody wrote'"), std::string::npos);
}

TEST_F(GameBinaryTest, AContentFolderThatCannotBeServedIsReportedBeforeAnythingStarts) {
    fs::create_directories(dir / "empty");
    const struct {
        fs::path folder;
        const char* said;
    } cases[] = {
        {dir / "no-such-folder", "no content folder"},
        {fs::path(ENCORE_SOURCE_DIR) / "content", "is authored content, not packed"},
        {dir / "empty", "holds no packed content"},
    };
    for (const auto& c : cases) {
        const Ran ran = RunCommand(
            std::string(ENCORE_GAME_BINARY) + " --headless --script /dev/null --content '" +
            c.folder.string() + "' --data-dir " + (dir / "data").string() + " 2>&1");
        EXPECT_EQ(ran.status, 1) << ran.output;
        EXPECT_NE(ran.output.find(c.said), std::string::npos) << ran.output;
        EXPECT_EQ(ran.output.find("Server unavailable"), std::string::npos) << ran.output;
    }
}

TEST_F(GameBinaryTest, ADamagedServerDatabaseStopsTheStartWithWhatToDoAndIsLeftAlone) {
    const fs::path db = dir / "data" / "server.db";
    std::ofstream(db) << "not a database at all, and long enough to be read as a header";
    const Ran ran = RunCommand(std::string(ENCORE_GAME_BINARY) + " --headless --script /dev/null" +
                               " --data-dir " + (dir / "data").string() + " 2>&1 >/dev/null");
    EXPECT_EQ(ran.status, 1) << ran.output;
    const std::string command = "mv '" + db.string() + "' '" + db.string() + ".damaged'";
    EXPECT_NE(ran.output.find(command), std::string::npos) << "on stderr: " << ran.output;
    EXPECT_NE(GuestsLogged().find(command), std::string::npos) << "in the log";
    std::ifstream kept(db);
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "not a database at all, and long enough to be read as a header");
    EXPECT_FALSE(fs::exists(db.string() + ".damaged")) << "moving it is the player's choice";
}

// Output to a pipe is no terminal: the game says what it needs instead of drawing into the pipe.
TEST_F(GameBinaryTest, WithoutATerminalTheGameSaysItNeedsOneOrHeadless) {
    const Ran ran = RunCommand(std::string(ENCORE_GAME_BINARY) + " --data-dir " +
                               (dir / "data").string() + " </dev/null 2>&1");
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_NE(ran.output.find("needs a terminal; use --headless --script FILE"), std::string::npos)
        << ran.output;
    EXPECT_FALSE(fs::exists(dir / "data" / "server.db"));  // nothing was started
}

TEST_F(GameBinaryTest, ASecondStartKeepsTheGuestId) {
    ASSERT_EQ(Headless("quit\n").status, 0);
    ASSERT_EQ(Headless("quit\n").status, 0);
    const std::string log = GuestsLogged();
    const std::regex guest("guest ([0-9a-f]{32})");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), guest);
         it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[1]);
    }
    ASSERT_EQ(ids.size(), 2u) << log;
    EXPECT_EQ(ids[0], ids[1]);
}

// tmux, on a socket of its own so that no other session is touched. The socket is a file at the
// given path (the test's folder), since a server's socket stays behind once it is killed.
class Tmux {
public:
    explicit Tmux(const fs::path& socket) : _socket(socket.string()) {}
    ~Tmux() { RunCommand(Prefix() + "kill-server 2>/dev/null"); }

    static bool Available() { return RunCommand("tmux -V 2>/dev/null").status == 0; }
    bool Start(const std::string& command, int width = 100, int height = 40) {
        return RunCommand(Prefix() + "new-session -d -s game -x " + std::to_string(width) + " -y " +
                          std::to_string(height) + " '" + command + "'")
                   .status == 0;
    }
    void Keys(const std::string& keys) { RunCommand(Prefix() + "send-keys -t game " + keys); }
    void Resize(int width, int height) {
        RunCommand(Prefix() + "resize-window -t game -x " + std::to_string(width) + " -y " +
                   std::to_string(height));
    }
    std::string Pane() {
        return RunCommand(Prefix() + "capture-pane -p -t game 2>/dev/null").output;
    }
    int PanePid() {
        return std::atoi(RunCommand(Prefix() + "display -p -t game '#{pane_pid}'").output.c_str());
    }
    bool Running() { return RunCommand(Prefix() + "has-session -t game 2>/dev/null").status == 0; }

    // Polls the real process's screen until `done` holds, for at most ten seconds.
    template <typename Predicate>
    bool WaitFor(Predicate done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

private:
    std::string Prefix() const { return "tmux -S " + _socket + " -f /dev/null "; }
    std::string _socket;
};

// The real binary in a terminal: a tmux pane.
class GameInTmuxTest : public GameBinaryTest {
protected:
    void SetUp() override {
        GameBinaryTest::SetUp();
        if (!Tmux::Available()) {
            GTEST_SKIP()
                << "tmux is not installed: the terminal test needs it (./run setup installs it)";
        }
    }

    // A first start's keys into the story: the sign-in sheet declined (Not now), then the main
    // menu's Continue, each by the key the screen shows beside it; true once the opening line
    // shows.
    static bool ReachTheStory(Tmux& tmux) {
        const auto shows = [&tmux](const char* text) {
            return [&tmux, text] { return tmux.Pane().find(text) != std::string::npos; };
        };
        for (const char* button : {"Not now", "CONTINUE S3"}) {
            char letter = 0;
            if (!tmux.WaitFor([&] {
                    const std::string pane = tmux.Pane();
                    letter = pane.find(std::string("[·] ") + button) == std::string::npos
                                 ? LetterOf(pane, button)
                                 : 0;
                    return letter != 0;
                })) {
                return false;
            }
            tmux.Keys(std::string(1, letter));
        }
        return tmux.WaitFor(shows(kFirstLine));
    }
};

TEST_F(GameInTmuxTest, KeysPlayTheGameInATerminal) {
    Tmux tmux(dir / "tmux");
    ASSERT_TRUE(
        tmux.Start(std::string(ENCORE_GAME_BINARY) + " --data-dir " + (dir / "data").string()));
    auto shows = [&](const char* text) {
        return [&tmux, text] { return tmux.Pane().find(text) != std::string::npos; };
    };
    ASSERT_TRUE(ReachTheStory(tmux)) << tmux.Pane();
    tmux.Keys("Enter");  // the whole line at once
    tmux.Keys("Enter");  // the next line
    ASSERT_TRUE(tmux.WaitFor(shows(kSecondLine))) << tmux.Pane();

    tmux.Keys("q");
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); })) << tmux.Pane();
    EXPECT_NE(GuestsLogged().find("Encore: quitting"), std::string::npos);
}

// The pane's rows, without the empty ones.
std::vector<std::string> Rows(const std::string& pane) {
    std::vector<std::string> rows;
    std::istringstream in(pane);
    for (std::string row; std::getline(in, row);) {
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST_F(GameInTmuxTest, AResizedTerminalIsDrawnAgainToItsNewSize) {
    Tmux tmux(dir / "tmux");
    ASSERT_TRUE(
        tmux.Start(std::string(ENCORE_GAME_BINARY) + " --data-dir " + (dir / "data").string()));
    ASSERT_TRUE(ReachTheStory(tmux)) << tmux.Pane();
    constexpr size_t kWidth = 60;
    tmux.Resize(static_cast<int>(kWidth), 20);
    // The line is wrapped to the new width, and the status line still sits alone on the last
    // row: cut to the width, it does not wrap and push the picture up.
    const auto fits = [&] {
        const std::vector<std::string> rows = Rows(tmux.Pane());
        return !rows.empty() && rows.back().rfind(" Enter/space: go on", 0) == 0 &&
               rows.back().size() == kWidth &&
               tmux.Pane().find("  Welcome to Solstice Cove! Twelve strangers, one summer,\n") !=
                   std::string::npos;
    };
    EXPECT_TRUE(tmux.WaitFor(fits)) << tmux.Pane();
    tmux.Keys("q");
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); })) << tmux.Pane();
}

TEST_F(GameInTmuxTest, SigtermLeavesThroughTheQuitNotice) {
    Tmux tmux(dir / "tmux");
    // exec: the pane's process is the game itself, not a shell around it.
    ASSERT_TRUE(tmux.Start("exec " + std::string(ENCORE_GAME_BINARY) + " --data-dir " +
                           (dir / "data").string()));
    ASSERT_TRUE(ReachTheStory(tmux)) << tmux.Pane();
    const int pid = tmux.PanePid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); }));
    EXPECT_NE(GuestsLogged().find("Encore: quitting"), std::string::npos);
}

// Ctrl-Z hands the terminal back to the shell that started the game, as any program does, and
// `fg` brings it back drawn and playable. Only a shell with job control stops and continues
// programs, so the game runs in an interactive one here.
TEST_F(GameInTmuxTest, CtrlZGivesTheTerminalBackAndFgContinuesTheGame) {
    Tmux tmux(dir / "tmux");
    // An empty HISTFILE: the shell keeps no history in the user's home when it exits.
    ASSERT_TRUE(tmux.Start("PS1=shell$ HISTFILE= exec bash --norc --noprofile -i"));
    auto shows = [&](const char* text) {
        return [&tmux, text] { return tmux.Pane().find(text) != std::string::npos; };
    };
    ASSERT_TRUE(tmux.WaitFor(shows("shell$")));
    tmux.Keys("'" + std::string(ENCORE_GAME_BINARY) + " --data-dir " + (dir / "data").string() +
              "' Enter");
    ASSERT_TRUE(ReachTheStory(tmux)) << tmux.Pane();
    tmux.Keys("C-z");
    ASSERT_TRUE(tmux.WaitFor(shows("Stopped"))) << tmux.Pane();
    EXPECT_EQ(tmux.Pane().find(kFirstLine), std::string::npos);  // the shell's screen is back
    tmux.Keys("fg Enter");
    ASSERT_TRUE(tmux.WaitFor(shows(kFirstLine))) << tmux.Pane();
    tmux.Keys("Enter");
    tmux.Keys("Enter");
    EXPECT_TRUE(tmux.WaitFor(shows(kSecondLine))) << tmux.Pane();
    tmux.Keys("q");
    // The shell's screen is back once the game's status line is gone.
    EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Pane().find("q: quit") == std::string::npos; }));
    tmux.Keys("'exit' Enter");
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); })) << tmux.Pane();
}

// Whether the pane shows every one of `texts`.
bool ShowsAll(Tmux& tmux, std::initializer_list<const char*> texts) {
    const std::string pane = tmux.Pane();
    for (const char* text : texts) {
        if (pane.find(text) == std::string::npos) {
            return false;
        }
    }
    return true;
}

// The letter shown beside `label` in the pane ("[k] OK", "k OK"); 0 when none is.
char LetterOf(const std::string& pane, const std::string& label) {
    std::smatch match;
    if (std::regex_search(pane, match, std::regex("\\[?([a-z])\\]? " + label + "\\b"))) {
        return match[1].str()[0];
    }
    return 0;
}

// From the first line to Rafe's question with its three answers, each key sent once the screen
// takes it.
void PlayToRafesQuestion(Tmux& tmux) {
    auto step = [&tmux](const char* shown, const char* key) {
        ASSERT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {shown}); })) << tmux.Pane();
        tmux.Keys(key);
    };
    // A first start: the sign-in offer declined, then the menu's Continue, by their letters.
    for (const char* button : {"Not now", "CONTINUE S3"}) {
        char letter = 0;
        ASSERT_TRUE(tmux.WaitFor([&] {
            const std::string pane = tmux.Pane();
            letter = pane.find(std::string("[·] ") + button) == std::string::npos
                         ? LetterOf(pane, button)
                         : 0;
            return letter != 0;
        })) << tmux.Pane();
        tmux.Keys(std::string(1, letter));
    }
    step("nobody's secrets.", "Enter");
    step("let's see who you are.", "Enter");
    // The builder, taken as it comes: each button by the letter the screen shows beside it.
    for (const auto& [shown, button] : {std::pair{"Who is she?", "Choose"},
                                        {"Her hair", "Choose"},
                                        {"Tattoos", "Choose"},
                                        {"Something to wear", "Choose"},
                                        {"Her look", "Confirm"},
                                        {"Her name", "Finish"}}) {
        ASSERT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {shown}); })) << tmux.Pane();
        char letter = 0;
        ASSERT_TRUE(tmux.WaitFor([&] { return (letter = LetterOf(tmux.Pane(), button)) != 0; }))
            << tmux.Pane();
        tmux.Keys(std::string(1, letter));
    }
    step("far too many mirrors.", "Enter");
    ASSERT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {"  3  Save me a spot by the water."}); }))
        << tmux.Pane();
}

TEST_F(GameInTmuxTest, TheFirstAnswersReadWholeAt80x24AndAtTheSmallestSize) {
    Tmux tmux(dir / "tmux");
    ASSERT_TRUE(tmux.Start(
        std::string(ENCORE_GAME_BINARY) + " --data-dir " + (dir / "data").string(), 80, 24));
    PlayToRafesQuestion(tmux);
    const char exitKey = LetterOf(tmux.Pane(), "Exit");
    ASSERT_NE(exitKey, 0) << tmux.Pane();
    const std::string exitShown = std::string(" ") + exitKey + " Exit";
    EXPECT_TRUE(ShowsAll(tmux, {" Villa pool", "With you: Rafe (lifeguard, happy)", "  RAFE\n",
                                "  You must be the new arrival. I'm Rafe. I keep people from "
                                "drowning. Mostly in\n  the pool.\n",
                                "  1  Nice to meet you, Rafe.\n", "  2  Only mostly?\n",
                                "12 gems\n", " Exit  ", " Back "}))
        << tmux.Pane();

    // The smallest terminal the game plays in still shows the speaker, the whole line and the
    // answers.
    tmux.Resize(50, 17);
    EXPECT_TRUE(tmux.WaitFor([&] {
        return ShowsAll(tmux, {"  RAFE\n", "  You must be the new arrival. I'm Rafe. I keep\n",
                               "  people from drowning. Mostly in the pool.\n",
                               "  1  Nice to meet you, Rafe.\n", "  2  Only mostly?\n",
                               "  3  Save me a spot by the water.         12 gems\n"});
    })) << tmux.Pane();

    // Smaller, it says what it needs; larger again, the story is back.
    tmux.Resize(40, 12);
    EXPECT_TRUE(tmux.WaitFor([&] {
        return ShowsAll(tmux, {"The terminal is 40×12; the story needs", "at least 50×17."});
    })) << tmux.Pane();
    tmux.Resize(80, 24);
    EXPECT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {"  2  Only mostly?"}); })) << tmux.Pane();

    // The warning's box covers the screen and takes the keys: the answers' digits and Exit's
    // letter do nothing until its button puts it away.
    tmux.Keys("3");
    ASSERT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {"│ NOT ENOUGH GEMS │"}); }))
        << tmux.Pane();
    const std::string warned = tmux.Pane();
    EXPECT_TRUE(ShowsAll(tmux, {"  ·  Nice to meet you, Rafe.", " · Exit  · Back"})) << warned;
    const char ok = LetterOf(warned, "OK");
    ASSERT_NE(ok, 0) << warned;
    tmux.Keys("1");
    tmux.Keys(std::string(1, exitKey));
    tmux.Keys(std::string(1, ok));
    ASSERT_TRUE(tmux.WaitFor([&] { return !ShowsAll(tmux, {"NOT ENOUGH GEMS"}); })) << tmux.Pane();
    // Neither the answer nor Exit was taken under the warning.
    EXPECT_TRUE(ShowsAll(tmux, {"  RAFE\n", "  1  Nice to meet you, Rafe.", exitShown.c_str()}))
        << tmux.Pane();
    tmux.Keys("1");
    EXPECT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {"Dinner in ten"}); })) << tmux.Pane();
    tmux.Keys("q");
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); })) << tmux.Pane();
}

// encore-server in a process of its own, on a port it keeps across a restart.
class ServerProcess {
public:
    ServerProcess(const fs::path& folder) : _db((folder / "server.db").string()) {
        _port = FreePort();
    }
    ~ServerProcess() { Stop(); }

    bool Start() {
        const std::string binary = ENCORE_SERVER_BINARY;
        const std::string port = std::to_string(_port);
        const std::string content = Frontend::EmbeddedServer::DefaultContentFolder();
        _pid = fork();
        if (_pid == 0) {
            execl(binary.c_str(), binary.c_str(), "--port", port.c_str(), "--db", _db.c_str(),
                  "--content", content.c_str(), "--log-level", "none", static_cast<char*>(nullptr));
            _exit(127);
        }
        return _pid > 0 && WaitUntilListening();
    }
    void Stop() {
        if (_pid <= 0) {
            return;
        }
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }
    bool WaitUntilListening() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(_port));
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            if (up) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string _db;
    int _port = 0;
    pid_t _pid = -1;
};

// The backend goes away mid-play: the error's window takes a letter of its own, the buttons it
// covers keep theirs, and once it is answered the same letters work as before.
TEST_F(GameInTmuxTest, KeyLettersStayTheSameAcrossAConnectionError) {
    ServerProcess server(dir);
    ASSERT_TRUE(server.Start());
    Tmux tmux(dir / "tmux");
    ASSERT_TRUE(tmux.Start(std::string(ENCORE_GAME_BINARY) + " --data-dir " +
                               (dir / "data").string() + " --server " + server.Url(),
                           80, 24));
    ASSERT_TRUE(ReachTheStory(tmux)) << tmux.Pane();
    ASSERT_TRUE(tmux.WaitFor([&] { return ShowsAll(tmux, {"nobody's secrets."}); })) << tmux.Pane();
    const char exit = LetterOf(tmux.Pane(), "Exit");
    const char music = LetterOf(tmux.Pane(), "Music");
    ASSERT_NE(exit, 0) << tmux.Pane();

    server.Stop();
    // The taps' position updates fail; the error comes up over whatever screen is on.
    ASSERT_TRUE(tmux.WaitFor([&] {
        if (!ShowsAll(tmux, {"CONNECTION ERROR"})) {
            tmux.Keys("Enter");
            return false;
        }
        return true;
    })) << tmux.Pane();
    const std::string failed = tmux.Pane();
    const char ok = LetterOf(failed, "OK");
    EXPECT_NE(ok, 0) << failed;
    EXPECT_NE(ok, exit) << failed;
    EXPECT_NE(ok, music) << failed;

    ASSERT_TRUE(server.Start());
    tmux.Keys(std::string(1, ok));
    // Back on the episode player (through the builder, or the main menu's stand-in, when the
    // taps had led the player there), with the letters of before.
    ASSERT_TRUE(tmux.WaitFor([&] {
        const std::string pane = tmux.Pane();
        for (const char* button :
             {"Go on", "Choose", "Confirm", "Finish", "Not now", "CONTINUE S3"}) {
            if (const char letter = LetterOf(pane, button); letter != 0) {
                tmux.Keys(std::string(1, letter));
            }
        }
        return ShowsAll(tmux, {"Enter: go on", " Exit "}) && !ShowsAll(tmux, {"CONNECTION"});
    })) << tmux.Pane();
    EXPECT_EQ(LetterOf(tmux.Pane(), "Exit"), exit) << tmux.Pane();
    EXPECT_EQ(LetterOf(tmux.Pane(), "Music"), music) << tmux.Pane();
    tmux.Keys("q");
    EXPECT_TRUE(tmux.WaitFor([&] { return !tmux.Running(); })) << tmux.Pane();
}

}  // namespace

// The shop over the episode player: gems bought in the sandbox store pay for the premium answer
// that was too dear, a declined payment changes nothing, a skipped ad pays nothing and a watched
// one a gem (the script's expectations read the balance after each).
TEST_F(GameBinaryTest, GemsBoughtInTheShopPayForAPremiumAnswer) {
    const std::string script = Fixture("shop_and_ads.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    ASSERT_EQ(ran.status, 0) << ran.output;
    const std::string sheet = ScreenAfter(ran.output, "press Buy diamonds_20");
    EXPECT_NE(sheet.find("Processing"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("diamonds_20 for $1.99"), std::string::npos) << sheet;
}

// A purchase paid in the store while the game dies before crediting it is delivered again at the
// next start and credited then, once: a third start finds the same balance.
TEST_F(GameBinaryTest, APurchasePaidBeforeTheGameWasKilledIsCreditedOnceAtTheNextStart) {
    const Ran killed = Headless(std::string(kFirstStartToTheStory) + "expect " + kFirstLine +
                                "\nexpect Gems 10\npress ShopButton\nexpect $1.99\n"
                                "store hold\npress Buy diamonds_20\npress StoreBuyButton\nkill\n");
    EXPECT_NE(killed.output.find("> kill"), std::string::npos) << killed.output;
    std::ifstream orders(dir / "data" / "store_orders.json");
    std::stringstream kept;
    kept << orders.rdbuf();
    ASSERT_NE(kept.str().find("diamonds_20"), std::string::npos) << "paid, not yet credited";

    const Ran next = Headless(std::string(kSecondStartToTheStory) + "expect " + kFirstLine +
                              "\nexpect Gems 30\nquit\n");
    EXPECT_EQ(next.status, 0) << next.output;
    // (The third start's menu does not offer the sign-in again.)
    const Ran third = Headless(std::string(kToTheStory) + "expect " + kFirstLine +
                               "\nexpect Gems 30\nwait 1\nexpect Gems 30\nquit\n");
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_EQ(third.output.find("Gems 50"), std::string::npos) << third.output;
}

// The daily reward over the shop: a new player's first day pays one gem, once.
TEST_F(GameBinaryTest, TheFirstDaysRewardIsClaimedOnce) {
    const std::string script = Fixture("daily_reward.txt");
    ASSERT_FALSE(script.empty()) << "missing script fixture";
    const Ran ran = Headless(script);
    ASSERT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output.find("Gems 12"), std::string::npos) << ran.output;
}

// Offline at start, rewarded ads fail to load; once the device is back online a retry loads one
// and the shop's ad button plays it.
TEST_F(GameBinaryTest, AdsThatFailedToLoadAtStartComeOnceTheDeviceIsOnline) {
    const Ran ran =
        Headless(std::string("ads offline\n") + kFirstStartToTheStory + "expect " + kFirstLine +
                 "\nwait 5\npress ShopButton\nads online\nwait 8\n"
                 "press WatchAdButton\nexpect s left for the reward\n");
    ASSERT_EQ(ran.status, 0) << ran.output;
    const std::string log = GuestsLogged();
    size_t failures = 0;
    for (size_t at = log.find("Rewarded load FAIL"); at != std::string::npos;
         at = log.find("Rewarded load FAIL", at + 1)) {
        ++failures;
    }
    EXPECT_GE(failures, 2u) << "tried again while offline";
    EXPECT_NE(log.find("Rewarded load SUCCESS"), std::string::npos);
}
