// The pending-request file: serialising a request list and replacing the file atomically (with its
// fsyncs), and reading it back and parsing it, for 10 and 1,000 small requests. The in-memory
// variants separate the format's cost from the disk's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/LocalSaveManager.h"
#include "data/nrbf/RequestListReader.h"
#include "data/nrbf/RequestListWriter.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"

namespace {

// Measures saving and loading a request list at two levels: through LocalSaveManager, which uses
// the disk, and through RequestListWriter and RequestListReader, which work on bytes in memory.
// All four benchmarks start from a list made here. The two that touch files first create a
// BenchFiles, which redirects the process-wide data directory and log, and which must stay alive
// for as long as the manager is used.
Nrbf::StoredRequestList SmallRequests(std::int64_t count) {
    Nrbf::StoredRequestList list;
    for (std::int64_t i = 0; i < count; ++i) {
        // Bodies differ only in the number, so their sizes barely vary: the one for user-999 is
        // two bytes longer than the one for user-0.
        std::string body = R"({"id":"user-)" + std::to_string(i) +
                           R"(","data":{"diamonds":120,"tickets":3},"options":{}})";
        list.push_back({"https://api.example.com/update",
                        std::vector<std::uint8_t>(body.begin(), body.end())});
    }
    return list;
}

// A data directory of its own, and no log output, for the duration of one benchmark.
class BenchFiles {
public:
    BenchFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "encore-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the name of the new folder. If it fails, a relative folder name is used
        // instead.
        _root = ::mkdtemp(pattern.data()) ? pattern : std::string("encore-bench");
        Platform::DataDirectory::SetRoot(_root);
        Platform::LogSink::SetWriter([](std::string_view) {});
    }
    ~BenchFiles() {
        // Both redirections are dropped before the folder is deleted, so the data root never
        // points at a folder that is gone.
        Platform::LogSink::SetWriter({});
        Platform::DataDirectory::SetRoot({});
        // With an error code, a failed removal does not throw; an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

private:
    std::filesystem::path _root;
};

void BM_SaveRequestFile(benchmark::State& state) {
    // Declared before the manager and so destroyed after it: the folder outlives whatever uses it.
    BenchFiles files;
    LocalSaveManager manager;
    const auto list = SmallRequests(state.range(0));
    for (auto _ : state) {
        auto status = manager.SaveToFile(SaveFileType::Requests, list);
        if (!status.ok) {
            state.SkipWithError(status.error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadRequestFile(benchmark::State& state) {
    BenchFiles files;
    LocalSaveManager manager;
    // The file is written once, untimed, because the loop only reads it.
    if (!manager.SaveToFile(SaveFileType::Requests, SmallRequests(state.range(0))).ok) {
        state.SkipWithError("cannot write the request file");
        return;
    }
    for (auto _ : state) {
        auto list = manager.LoadFromFile<Nrbf::StoredRequestList>(SaveFileType::Requests);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SerialiseRequests(benchmark::State& state) {
    const auto list = SmallRequests(state.range(0));
    // Kept outside the loop because the bytes die with each iteration. The list never changes, so
    // the last size speaks for all.
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = Nrbf::RequestListWriter::Write(list);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_ParseRequests(benchmark::State& state) {
    // Encoded once up front, so the loop times parsing alone.
    const auto bytes = Nrbf::RequestListWriter::Write(SmallRequests(state.range(0)));
    for (auto _ : state) {
        auto read = Nrbf::RequestListReader::Read(bytes);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_SaveRequestFile)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRequestFile)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerialiseRequests)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseRequests)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
