// The flags of encore-server, turned into ServerOptions.
#pragma once

#include <string>
#include <vector>

#include "server/ServerOptions.h"

namespace EncoreServer {

class CommandLine {
public:
    struct Parsed {
        ServerOptions options;
        bool help = false;  // --help was given: print Usage() and exit
        std::string error;  // empty when the flags are usable
    };
    // `args` without the program name.
    static Parsed Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace EncoreServer
