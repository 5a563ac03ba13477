// Owner of the player's one storage document and of its JSON forms. It reads the backend's
// response into a new storage (keeping the old one when the text does not read), completes it,
// and writes either the whole document or the changed-fields document that uploads carry. It is
// also the subject whose observers upload every change: game code ends a change with Notify().
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ASingleton.h"
#include "core/base/Observer.h"
#include "data/SeasonList.h"
#include "data/values/DataResult.h"

class DataValueConverter;
class NewStorage;
class SeasonData;
class StorageJsonWriter;
class UntypedValue;
struct EpisodeData;

class PlayerInfo : public ASingleton<PlayerInfo>, public Observer::ISubject {
public:
    ~PlayerInfo() override;

    // Null until the first successful load; each load replaces it whole.
    std::unique_ptr<NewStorage> Storage;

    // The configuration new storages are made from: the season list and the remote episode
    // counts, both set by the configuration manager (until then: no season, every count 0).
    void SetSeasons(SeasonList seasons);
    void SetEpisodesCountSource(EpisodesCountSource episodesCount);

    // The walk over `objToResearch`: the whole document (ignoreIsChanged) or the changed-fields
    // document, as a dictionary; null when there is no storage. Resets every holder visited.
    UntypedValue GetAllDataValues(NewStorage& objToResearch, bool ignoreIsChanged);
    UntypedValue GetAllDataValues(SeasonData& objToResearch, bool ignoreIsChanged);
    UntypedValue GetAllDataValues(EpisodeData& objToResearch, bool ignoreIsChanged);

    // The storage's document as compact JSON, or "null" without a storage. Resets every holder.
    std::string SaveToJSON(bool ignoreIsChanged);

    // Reads a response envelope {"data": <document>} into a new storage, makes it Storage and
    // completes it. The new storage is clean but for what the completion repaired: the backend
    // holds the rest already. On failure the error names what was wrong and Storage is left as
    // it was.
    DataResult LoadFromJSON(std::string_view json);

    // True when a yes/no answer of the backend contains "true".
    static bool GetBoolFromJSON(std::string_view response);

    void Attach(Observer::IObserver* observer) override;
    void Detach(Observer::IObserver* observer) override;
    // Calls Update(*this, callback) on every observer in attachment order. An observer detached
    // during the walk is not called after that; one attached during it waits for the next call.
    void Notify(std::function<void()> callback = {}) override;

    // Account loading, defined with AccountLoader in the backend layer: LoadUser loads account
    // `userId` into Storage and then runs `callback`; LoadNewUser also uploads, announces the
    // sign-in and starts the session. A missing answer stops the load with the connection error;
    // `callback` then never runs.
    void LoadNewUser(const std::string& userId, std::function<void()> callback);
    void LoadUser(const std::string& userId, std::function<void()> callback);

    // Drops the storage and every observer (account switch, tests).
    void Clear() override;

private:
    friend class ASingleton<PlayerInfo>;
    PlayerInfo();

    template <typename Record>
    UntypedValue Walk(Record& record, bool ignoreIsChanged);
    void LogWithText(std::string_view message, std::string_view text);

    std::vector<Observer::IObserver*> _observers;
    SeasonList _seasons;
    EpisodesCountSource _episodesCount;
    std::unique_ptr<DataValueConverter> _reader;
    std::unique_ptr<StorageJsonWriter> _writer;
    std::string _logLine;
};
