// The real `encore` binary: headless scripts with the embedded server and a fresh data
// directory, and an interactive run in a tmux pane driven by keys.
#include <gtest/gtest.h>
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
    "expect Sign in with\npress Not now\nexpect CONTINUE S3\nwait 1\npress CONTINUE S3\n";
// Later starts go straight to the main menu.
// (The menu takes presses once it has come in.)
constexpr const char* kToTheStory = "expect CONTINUE S3\nwait 1\npress CONTINUE S3\n";
// The second start of a guest: the menu offers the social sign-in first.
constexpr const char* kSecondStartToTheStory =
    "expect Sign in to keep your progress\npress Close\nexpect CONTINUE S3\nwait 1\n"
    "press CONTINUE S3\n";

TEST_F(GameBinaryTest, AHeadlessScriptPlaysAgainstTheEmbeddedServer) {
    const Ran ran = Headless(std::string("expect Encore\n") + kFirstStartToTheStory + "expect " +
                             kFirstLine + "\ntap\ntap\nexpect " + kSecondLine + "\nquit\n");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("[Enter] tap to go on"), std::string::npos) << ran.output;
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
    // Answers are picked by the digits players count them with, from 1; a premium one says its
    // price.
    EXPECT_NE(ran.output.find("[1] Nice to meet you, Rafe.\n[2] Only mostly?\n"
                              "[3] Save me a spot by the water. 12 gems\n"),
              std::string::npos)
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
    EXPECT_NE(back.find("[PlayerBodyImage: European]"), std::string::npos) << back;
    EXPECT_EQ(back.find("Choose"), std::string::npos) << "the changer is gone: " << back;
}

// The three episodes of the sample, the stand-ins and the main menu between them, a premium answer
// too dear and one bought, and Back, up to the menu's word that more episodes are coming.
TEST_F(GameBinaryTest, TheWholeSamplePlaysToTheEndOfTheStorySoFar) {
    const std::string script = Fixture("whole_sample.txt");
    const std::string end = Fixture("whole_sample_end.txt");
    ASSERT_FALSE(script.empty() || end.empty()) << "missing script fixture";
    const Ran first = Headless(script);
    ASSERT_EQ(first.status, 0) << first.output;
    // A ticket for episode 3, as time would bring it, written into the embedded backend's
    // database between the runs.
    {
        std::string error;
        auto db =
            EncoreServer::SqliteConnection::Open((dir / "data" / "server.db").string(), error);
        ASSERT_NE(db, nullptr) << error;
        ASSERT_EQ(db->Exec("UPDATE piece SET body = json_set(body, '$.tickets', 1) "
                           "WHERE season = '' AND episode = ''"),
                  "");
    }
    const Ran second = Headless(end);
    ASSERT_EQ(second.status, 0) << second.output;
    Ran ran;
    ran.output = first.output + second.output;

    // 12 gems are more than the 10 a new player has: the warning lies over the screen until OK
    // (what it covers takes no key), and nothing is taken, so episode 2 starts with the 10 and the
    // gem of episode 1's end.
    const std::string warned = ScreenAfter(ran.output, "answer 3");
    EXPECT_NE(warned.find("Not enough gems\n[a] OK\n"), std::string::npos) << ran.output;
    EXPECT_NE(warned.find("[ ] Nice to meet you, Rafe.\n"), std::string::npos) << ran.output;
    const std::string dismissed = ScreenAfter(ran.output, "press OK");
    EXPECT_NE(dismissed.find("[1] Nice to meet you, Rafe.\n"), std::string::npos) << ran.output;
    EXPECT_EQ(dismissed.find("Not enough gems"), std::string::npos) << ran.output;
    EXPECT_NE(
        ScreenAfter(ran.output, "expect The sun is up before the drama is.").find("[b] Gems 11\n"),
        std::string::npos)
        << ran.output;

    // Back from the line after the branch shows the line of the branch taken (the truth was
    // told), and the other branch's line is never shown.
    EXPECT_NE(
        ScreenAfter(ran.output, "expect Everyone is still talking about last night's confession.")
            .find("Ines\nEveryone is still talking about last night's confession.\n"),
        std::string::npos)
        << ran.output;
    EXPECT_EQ(ran.output.find("Our newcomer kept her secret"), std::string::npos) << ran.output;

    // The 10-gem answer is offered at its price and bought: 1 gem is left in the next build, and
    // episode 3 starts with it and the gem of episode 2's end.
    EXPECT_NE(ScreenAfter(ran.output, "expect Who do I run with?")
                  .find("[3] Both of them. Rules are for other seasons. 10 gems\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "expect Get some sleep, if the villa lets you.")
                  .find("[b] Gems 1\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ScreenAfter(ran.output, "expect Dress to be remembered.").find("[b] Gems 2\n"),
              std::string::npos)
        << ran.output;

    // Two episodes were opened from the menu, a ticket each.
    EXPECT_NE(ScreenAfter(ran.output, "expect Dress to be remembered.").find("Tickets 0\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("New episodes of Summer Heat are on their way."), std::string::npos)
        << ran.output;
}

TEST_F(GameBinaryTest, StartingAgainResumesAtTheLineWhereThePlayerLeft) {
    ASSERT_EQ(Headless(std::string(kFirstStartToTheStory) + "expect " + kFirstLine +
                       "\ntap\ntap\nexpect " + kSecondLine + "\nquit\n")
                  .status,
              0);
    // The position went up before the backend stopped: nothing was left for the next start.
    EXPECT_FALSE(fs::exists(dir / "data" / "requests.dat"));
    const Ran again =
        Headless(std::string(kSecondStartToTheStory) + "expect " + kSecondLine + "\nquit\n");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find(kFirstLine), std::string::npos) << again.output;
}

TEST_F(GameBinaryTest, TheAccountSignedInOnTheSheetIsTheAccountOfTheNextStart) {
    const Ran first = Headless(Fixture("sign_in.txt"));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(ScreenAfter(first.output, "type Robin").find("[a] AccountName: Robin\n"),
              std::string::npos)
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

TEST_F(GameBinaryTest, AMissingContentFolderIsReportedBeforeAnythingStarts) {
    const Ran ran = RunCommand(
        std::string(ENCORE_GAME_BINARY) + " --headless --script /dev/null --content " +
        (dir / "no-such-folder").string() + " --data-dir " + (dir / "data").string() + " 2>&1");
    EXPECT_EQ(ran.status, 1) << ran.output;
    EXPECT_NE(ran.output.find("no content folder"), std::string::npos) << ran.output;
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
    bool Start(const std::string& command) {
        return RunCommand(Prefix() + "new-session -d -s game -x 100 -y 40 '" + command + "'")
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

    // A first start's keys into the story: the sign-in sheet declined ("[c] Not now"), then the
    // main menu's Continue (by the key it shows); true once the opening line shows.
    static bool ReachTheStory(Tmux& tmux) {
        const auto shows = [&tmux](const char* text) {
            return [&tmux, text] { return tmux.Pane().find(text) != std::string::npos; };
        };
        if (!tmux.WaitFor(shows("[c] Not now"))) {
            return false;
        }
        tmux.Keys("c");
        const std::regex continueKey("\\[([a-z])\\] CONTINUE S3");
        std::smatch key;
        std::string pane;
        if (!tmux.WaitFor([&] {
                pane = tmux.Pane();
                return std::regex_search(pane, key, continueKey);
            })) {
            return false;
        }
        tmux.Keys(key[1].str());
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
    constexpr size_t kWidth = 44;
    tmux.Resize(static_cast<int>(kWidth), 16);
    // The line is wrapped to the new width, and the status line still sits alone on the last
    // row: cut to the width, it does not wrap and push the picture up.
    const auto fits = [&] {
        const std::vector<std::string> rows = Rows(tmux.Pane());
        return !rows.empty() && rows.back().rfind(" Enter/space: go on", 0) == 0 &&
               rows.back().size() == kWidth &&
               tmux.Pane().find("Welcome to Solstice Cove! Twelve strangers,\n") !=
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

}  // namespace
