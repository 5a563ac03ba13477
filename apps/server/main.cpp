// encore-server: runs the reference backend until SIGINT or SIGTERM. SIGHUP lists the content
// folder again. Prints the address it listens on, so scripts and tests can start it on port 0.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <vector>

#include "server/CommandLine.h"
#include "server/Server.h"

int main(int argc, char** argv) {
    using namespace EncoreServer;
    const CommandLine::Parsed parsed =
        CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "encore-server: " << parsed.error << "\n" << CommandLine::Usage();
        return 2;
    }
    // Signals are taken synchronously by this thread; every other thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Server server(parsed.options);
    const Server::Started started = server.Start();
    if (!started.Ok()) {
        std::cerr << "encore-server: " << started.error << "\n";
        return 1;
    }
    std::printf("encore-server listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (signal != SIGHUP) {
            break;
        }
        server.RescanContent();
    }
    server.Stop();
    return 0;
}
