#include "backend/RequestFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "data/nrbf/Codec.h"
#include "data/nrbf/RequestListReader.h"
#include "data/nrbf/RequestListWriter.h"
#include "platform/services/AtomicFile.h"

namespace {

std::string Failure(const char* what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

constexpr std::size_t kRecordHeader = 4;

}  // namespace

RequestFileWriter::RequestFileWriter(std::filesystem::path path)
    : _path(std::move(path)), _journalPath(JournalOf(_path)) {
    OpenJournal();
    _thread = std::thread([this] { Run(); });
}

RequestFileWriter::~RequestFileWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();  // the thread writes whatever is still waiting first
    CloseJournal();
}

std::filesystem::path RequestFileWriter::JournalOf(const std::filesystem::path& path) {
    return path.string() + ".journal";
}

void RequestFileWriter::OpenJournal() {
    std::error_code ec;
    std::filesystem::create_directories(_journalPath.parent_path(), ec);
    _journal = ::open(_journalPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_journal < 0) {
        _errors.push_back(Failure("cannot open", _journalPath, errno));
        return;
    }
    struct stat info {};
    _journalEmpty = ::fstat(_journal, &info) == 0 && info.st_size == 0;
    // What an earlier run journaled is in the list the queue hands over first (change 1).
    _journaled = _journalEmpty ? 0 : 1;
}

// An empty journal is removed with the writer; one that still holds requests stays for the next
// run.
void RequestFileWriter::CloseJournal() {
    if (_journal < 0) {
        return;
    }
    ::close(_journal);
    if (_journalEmpty) {
        ::unlink(_journalPath.c_str());
    }
}

std::vector<std::uint8_t> RequestFileWriter::JournalRecord(const Nrbf::StoredRequest& request) {
    const std::vector<std::uint8_t> stream = Nrbf::RequestListWriter::Write({request});
    std::vector<std::uint8_t> record(kRecordHeader + stream.size());
    for (std::size_t i = 0; i < kRecordHeader; ++i) {
        record[i] = static_cast<std::uint8_t>(stream.size() >> (8 * i));
    }
    std::copy(stream.begin(), stream.end(), record.begin() + kRecordHeader);
    return record;
}

RequestFileWriter::Journal RequestFileWriter::ReadJournal(std::span<const std::uint8_t> bytes) {
    Journal journal;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kRecordHeader) {
            journal.damage = "a record cut short at offset " + std::to_string(at);
            break;
        }
        std::size_t length = 0;
        for (std::size_t i = 0; i < kRecordHeader; ++i) {
            length |= static_cast<std::size_t>(bytes[at + i]) << (8 * i);
        }
        at += kRecordHeader;
        const auto read =
            Nrbf::RequestListReader::Read(bytes.subspan(at, std::min(length, bytes.size() - at)));
        if (length > bytes.size() - at || !read.elements || read.elements->size() != 1 ||
            !read.elements->front()) {
            journal.damage = "the record at offset " + std::to_string(at - kRecordHeader) +
                             " does not decode" + (read.error.empty() ? "" : ": " + read.error);
            break;
        }
        journal.requests.push_back(std::move(*read.elements->front()));
        at += length;
    }
    return journal;
}

void RequestFileWriter::Append(const Nrbf::StoredRequest& request) {
    const std::vector<std::uint8_t> record = JournalRecord(request);
    bool idle;
    {
        // The record and its change go in under one lock, so that the writer never empties the
        // journal between the two.
        std::lock_guard lock(_mutex);
        WriteJournal(record);
        _journaled = ++_requested;
        _changes.push_back(Change{Change::Kind::Append, request, {}, {}});
        idle = _idle;
    }
    if (idle) {
        _wake.notify_one();
    }
}

void RequestFileWriter::WriteJournal(std::span<const std::uint8_t> record) {
    if (_journal < 0) {
        return;  // the list write still takes the request; the failure to open was reported
    }
    if (const int error = Platform::AtomicFile::WriteAll(_journal, record); error != 0) {
        _errors.push_back(Failure("cannot write", _journalPath, error));
    }
    _journalEmpty = false;
}

void RequestFileWriter::PopFront() {
    Push(Change{Change::Kind::PopFront, {}, {}, {}});
}

void RequestFileWriter::Replace(Nrbf::StoredRequestList list) {
    Push(Change{Change::Kind::Replace, {}, std::move(list), {}});
}

void RequestFileWriter::Rewrite() {
    Push(Change{Change::Kind::Rewrite, {}, {}, {}});
}

void RequestFileWriter::SetAsideFront(std::string line) {
    Push(Change{Change::Kind::SetAside, {}, {}, std::move(line)});
}

void RequestFileWriter::Push(Change change) {
    bool idle;
    {
        std::lock_guard lock(_mutex);
        ++_requested;
        _changes.push_back(std::move(change));
        idle = _idle;
    }
    // A busy writer looks for more changes before it sleeps; only an idle one needs waking.
    if (idle) {
        _wake.notify_one();
    }
}

void RequestFileWriter::Flush() {
    std::unique_lock lock(_mutex);
    _flushed.wait(lock, [this] { return _written >= _requested; });
}

std::vector<std::string> RequestFileWriter::TakeErrors() {
    std::lock_guard lock(_mutex);
    return std::exchange(_errors, {});
}

void RequestFileWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _idle = true;
        _wake.wait(lock, [this] { return _stopping || !_changes.empty(); });
        _idle = false;
        if (_changes.empty()) {
            return;  // stopping, and everything is written
        }
        WriteBatch(lock);
    }
}

// Applies and writes the changes waiting now. Called with the lock held; releases it meanwhile.
void RequestFileWriter::WriteBatch(std::unique_lock<std::mutex>& lock) {
    std::vector<Change> changes = std::exchange(_changes, {});
    const std::uint64_t upTo = _requested;
    lock.unlock();
    std::vector<std::string> errors;
    for (Change& change : changes) {
        Apply(change, errors);
    }
    const std::string written = WriteList();
    lock.lock();
    if (written.empty()) {
        EmptyJournalUpTo(upTo, errors);
    } else {
        errors.push_back(written);  // the journal keeps the requests meanwhile
    }
    for (std::string& error : errors) {
        if (!error.empty()) {
            _errors.push_back(std::move(error));
        }
    }
    // A failed write still settles its changes: the failure is logged, and waiting would only
    // stop a pause or a quit for good.
    _written = upTo;
    _flushed.notify_all();
}

void RequestFileWriter::EmptyJournalUpTo(std::uint64_t upTo, std::vector<std::string>& errors) {
    if (_journalEmpty || _journaled > upTo || _journal < 0) {
        return;
    }
    if (::ftruncate(_journal, 0) != 0) {
        errors.push_back(Failure("cannot empty", _journalPath, errno));
        return;
    }
    _journalEmpty = true;
}

void RequestFileWriter::Apply(Change& change, std::vector<std::string>& errors) {
    switch (change.kind) {
        case Change::Kind::Append:
            _list.push_back(std::move(change.request));
            break;
        case Change::Kind::SetAside:
            errors.push_back(AppendRejected(change.line));
            [[fallthrough]];
        case Change::Kind::PopFront:
            if (!_list.empty()) {
                _list.erase(_list.begin());
            }
            break;
        case Change::Kind::Replace:
            _list = std::move(change.list);
            break;
        case Change::Kind::Rewrite:
            break;
    }
}

// Appends `line` and a line feed to the file of rejected requests and flushes it to disk.
// Empty on success, else what failed.
std::string RequestFileWriter::AppendRejected(const std::string& line) const {
    const std::filesystem::path path = _path.parent_path() / kRejectedFileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Failure("cannot open", path, errno);
    }
    const std::string text = line + "\n";
    int error = Platform::AtomicFile::WriteAll(
        fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    ::close(fd);
    return error == 0 ? std::string() : Failure("cannot write", path, error);
}

// Empty on success, else what failed.
std::string RequestFileWriter::WriteList() const {
    std::error_code ec;
    if (_list.empty()) {
        std::filesystem::remove(_path, ec);
        return ec ? "cannot delete " + _path.string() + ": " + ec.message() : std::string();
    }
    std::filesystem::create_directories(_path.parent_path(), ec);
    Platform::FileStatus status =
        Platform::AtomicFile::Replace(_path, Nrbf::Codec<Nrbf::StoredRequestList>::Encode(_list));
    return status.ok ? std::string() : status.error;
}
