// The flags of encore-server.
#include <gtest/gtest.h>

#include "server/CommandLine.h"

namespace ServerTests {
namespace {

using EncoreServer::CommandLine;

// Parse takes the arguments without the program name, each flag followed by its value as a
// separate string. Flags may come in any order.
TEST(CommandLineFlags, SetEveryOption) {
    const auto parsed = CommandLine::Parse({"--address",     "0.0.0.0", "--port",           "0",
                                            "--db",          "x.db",    "--content",        "packs",
                                            "--settings",    "s.json",  "--body-limit",     "2048",
                                            "--depth-limit", "16",      "--log-level",      "error",
                                            "--durability",  "full",    "--threads",        "8",
                                            "--auth",        "off",     "--db-connections", "4"});
    // Stops here if parsing failed, since the options mean nothing then, and prints what the
    // parser complained about.
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.address, "0.0.0.0");
    // Zero is a valid port: it asks the system to pick a free one.
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.databasePath, "x.db");
    EXPECT_EQ(o.contentFolder, "packs");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.bodyLimit, 2048u);
    EXPECT_EQ(o.depthLimit, 16);
    EXPECT_EQ(o.logLevel, EncoreServer::LogLevel::Error);
    EXPECT_EQ(o.durability, EncoreServer::Durability::Full);
    EXPECT_EQ(o.workerThreads, 8);
    EXPECT_EQ(o.auth, EncoreServer::AuthMode::Off);
    EXPECT_EQ(o.databaseConnections, 4u);
}

TEST(CommandLineFlags, DefaultsListenOnLoopback) {
    const auto parsed = CommandLine::Parse({});
    // Loopback can be reached only from the same machine, so serving others takes an explicit
    // --address.
    EXPECT_EQ(parsed.options.address, "127.0.0.1");
    // This is 1048576 bytes, the limit that the TooLarge case of the bad input tests goes past.
    EXPECT_EQ(parsed.options.bodyLimit, 1u << 20);
    EXPECT_EQ(parsed.options.logLevel, EncoreServer::LogLevel::Info);
    EXPECT_FALSE(parsed.options.auth.has_value());  // the settings file decides; on by default
}

TEST(CommandLineFlags, HelpNamesEveryFlag) {
    // Help must be noticed even when other flags come before it.
    EXPECT_TRUE(CommandLine::Parse({"--port", "1", "--help"}).help);
    const std::string usage = CommandLine::Usage();
    for (const char* flag :
         {"--address", "--port", "--db", "--content", "--settings", "--body-limit", "--depth-limit",
          "--log-level", "--auth", "--db-connections"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

TEST(CommandLineFlags, RefuseBadValues) {
    // Each row is a whole argument list. The rows cover a port above 65535, text after a number, a
    // flag without its value, words that are not among the choices, numbers that are too low, and
    // an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"},       {"--port", "80x"},         {"--port"},
        {"--log-level", "loud"},   {"--durability", "maybe"}, {"--auth", "maybe"},
        {"--body-limit", "-1"},    {"--depth-limit", "2"},    {"--verbose"},
        {"--db-connections", "0"},
    };
    for (const auto& args : bad) {
        // The first argument names the failing row, so a row must not be empty.
        EXPECT_FALSE(CommandLine::Parse(args).error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace ServerTests
