// A throwaway PostgreSQL server for the test program: initdb into a temporary folder, started on a
// free port of 127.0.0.1, stopped and removed when the program ends (its tests passed or not).
// PostgreSQL refuses to run as root, so under root its programs run as the user "nobody". It is
// started with the parent-death signal set, so a test program that crashes takes it along.
//
// Made for speed, not safety: no fsync (the server under test is killed, never the database).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <thread>

#include "support/TestTempFolder.h"

namespace ServerTests {

class PostgresCluster {
public:
    // Starts a cluster of its own; throws when it cannot.
    PostgresCluster();
    // The program's cluster, started on first use; throws when it cannot start.
    static PostgresCluster& Shared();
    // Stops the shared cluster, if started.
    static void StopShared();

    ~PostgresCluster();

    // A connection URL for database `name` of the cluster.
    std::string Url(const std::string& name) const;
    // Runs one statement as the cluster's owner in database "postgres"; the error, empty when it
    // worked.
    std::string Admin(const std::string& sql) const;

private:
    void Initialise(const std::string& bin);
    void Launch(const std::string& bin);

    TestTempFolder _folder{"encore-postgres"};
    int _port = 0;
    pid_t _pid = -1;
    int _log = -1;  // the server's stderr
    std::thread _drain;
};

}  // namespace ServerTests
