// Keeps the request file ("requests.dat") equal to the request queue without making the main
// thread wait for the disk, and makes every queued request survive the game being killed from the
// moment Append returns.
//
// Append writes the request at once to the journal beside the file ("requests.dat.journal"): one
// write(2) of a few hundred bytes, which reaches the kernel's page cache and so outlives the
// process; it is not flushed. Everything else happens on a writer thread: it applies every change
// waiting at that moment (append, removal of the first request, whole list, moving the first
// request to the file of rejected requests) to its own copy of the list and replaces the file once
// (atomically and flushed, Platform::AtomicFile), so a burst of changes costs one write and the
// newest state wins. An empty list deletes the file. Once a written list holds every journaled
// request, the journal is emptied; until then a power loss can lose the requests of the last
// moments, a kill cannot.
//
// Nothing waits for the writer: a request is sent at once, and an answered one leaves the file
// with a later write. A game killed in between sends again, at the next start, the requests of the
// file and then those of the journal, in their order. That repeats requests the backend already
// answered, which is harmless: an update sets each of its paths to a value and every later request
// is sent again after it, so each path ends as the queue's last request for it set it, and a
// create never overwrites a document that exists. (A refill the backend granted within those last
// moments could be undone by a repeated older balance.)
//
// Append and the other changes: main thread only. The journal is read by ReadJournal before a
// writer for it exists.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "data/nrbf/StoredRequest.h"

class RequestFileWriter {
public:
    static constexpr const char* kRejectedFileName = "rejected_requests.jsonl";

    // `path`: the request file; the journal and the file of rejected requests lie beside it.
    explicit RequestFileWriter(std::filesystem::path path);
    // Writes whatever is still waiting, then ends the thread.
    ~RequestFileWriter();
    RequestFileWriter(const RequestFileWriter&) = delete;
    RequestFileWriter& operator=(const RequestFileWriter&) = delete;

    void Append(const Nrbf::StoredRequest& request);
    void PopFront();
    void Replace(Nrbf::StoredRequestList list);
    // Writes the list again unchanged.
    void Rewrite();
    // Appends `line` to the file of rejected requests and then removes the first request: the
    // line is on disk before the request leaves the request file.
    void SetAsideFront(std::string line);

    // Blocks until every change handed over so far is in the request file, flushed.
    void Flush();
    // Failures of writes since the last call, for the main thread to log.
    std::vector<std::string> TakeErrors();

    static std::filesystem::path JournalOf(const std::filesystem::path& path);
    // One journal record: the length of the stream (4 bytes, least significant first), then the
    // request as a one-item request list in the request file's own format.
    static std::vector<std::uint8_t> JournalRecord(const Nrbf::StoredRequest& request);

    struct Journal {
        Nrbf::StoredRequestList requests;  // in the order they were queued
        std::string damage;                // where the records stop making sense; empty if not
    };
    // The requests of the journal bytes `bytes`, up to the first damaged record.
    static Journal ReadJournal(std::span<const std::uint8_t> bytes);

private:
    struct Change {
        enum class Kind { Append, PopFront, Replace, Rewrite, SetAside } kind;
        Nrbf::StoredRequest request;
        Nrbf::StoredRequestList list;
        std::string line;
    };

    void Push(Change change);
    // Appends a journal record. Called with the lock held.
    void WriteJournal(std::span<const std::uint8_t> record);
    void Run();
    void WriteBatch(std::unique_lock<std::mutex>& lock);
    void Apply(Change& change, std::vector<std::string>& errors);
    // Empties the journal when the list written (holding changes up to `upTo`) holds every
    // journaled request. Called with the lock held.
    void EmptyJournalUpTo(std::uint64_t upTo, std::vector<std::string>& errors);
    void OpenJournal();
    void CloseJournal();
    std::string AppendRejected(const std::string& line) const;
    std::string WriteList() const;

    const std::filesystem::path _path;
    const std::filesystem::path _journalPath;
    Nrbf::StoredRequestList _list;  // writer thread only

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _flushed;
    std::vector<Change> _changes;
    std::vector<std::string> _errors;
    std::uint64_t _requested = 0;  // changes handed over
    std::uint64_t _written = 0;    // changes in the request file
    std::uint64_t _journaled = 0;  // the change of the newest journal record
    bool _journalEmpty = true;
    int _journal = -1;  // descriptor, appended to by the main thread under the lock
    bool _stopping = false;
    bool _idle = false;  // waiting for changes

    std::thread _thread;  // last: starts once everything above is constructed
};
