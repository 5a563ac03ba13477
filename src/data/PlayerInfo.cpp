#include "data/PlayerInfo.h"

#include <algorithm>
#include "core/base/GameCore.h"

#include "core/base/Dbg.h"
#include "data/CheckForStorageFields.h"
#include "data/DataValueConverter.h"
#include "data/NewStorage.h"
#include "data/StorageJsonWriter.h"
#include "data/StorageWalk.h"
#include "data/UntypedDictBuilder.h"

namespace {

std::string TextOf(const DataValue<NullableString>& holder) {
    return holder.Value().value_or("");
}

// Takes nothing: walking a record into it only resets every holder of the record.
struct DiscardingSink {
    void Key(std::string_view) {}
    void BeginObject() {}
    void EndObject() {}
    void Value(const IStorable&) {}
};

// A document read from the backend is what the backend holds already: nothing of it is to be
// sent back, so every holder (read or left at its creation default) is made clean.
void ClearChangeMarks(NewStorage& storage) {
    DiscardingSink sink;
    StorageWalk<DiscardingSink>(sink).Members(storage, true);
}

}  // namespace

PlayerInfo::PlayerInfo()
    : _reader(std::make_unique<DataValueConverter>()),
      _writer(std::make_unique<StorageJsonWriter>()) {}

PlayerInfo::~PlayerInfo() = default;

void PlayerInfo::SetSeasons(SeasonList seasons) {
    _seasons = std::move(seasons);
}

void PlayerInfo::SetEpisodesCountSource(EpisodesCountSource episodesCount) {
    _episodesCount = std::move(episodesCount);
}

template <typename Record>
UntypedValue PlayerInfo::Walk(Record& record, bool ignoreIsChanged) {
    if (Storage == nullptr) {
        return UntypedValue();
    }
    UntypedDictBuilder builder;
    StorageWalk<UntypedDictBuilder>(builder).Members(record, ignoreIsChanged);
    return UntypedValue(builder.Result());
}

UntypedValue PlayerInfo::GetAllDataValues(NewStorage& objToResearch, bool ignoreIsChanged) {
    return Walk(objToResearch, ignoreIsChanged);
}

UntypedValue PlayerInfo::GetAllDataValues(SeasonData& objToResearch, bool ignoreIsChanged) {
    return Walk(objToResearch, ignoreIsChanged);
}

UntypedValue PlayerInfo::GetAllDataValues(EpisodeData& objToResearch, bool ignoreIsChanged) {
    return Walk(objToResearch, ignoreIsChanged);
}

std::string PlayerInfo::SaveToJSON(bool ignoreIsChanged) {
    std::string json = _writer->Write(Storage.get(), ignoreIsChanged);
    LogWithText("[PlayerInfo] :: NewInfostorage converted to json -- ", json);
    return json;
}

DataResult PlayerInfo::LoadFromJSON(std::string_view json) {
    LogWithText("[PlayerInfo] :: LoadFromJSON :: Trying to deserialize this json -- ", json);
    auto storage = std::make_unique<NewStorage>(_seasons, _episodesCount);
    DataResult result = _reader->ReadResponse(json, *storage);
    if (!result) {
        Dbg::Log("[PlayerInfo] :: LoadFromJSON :: The document was not loaded: " + result.Error(),
                 Dbg::Red);
        return result;
    }
    ClearChangeMarks(*storage);
    Storage = std::move(storage);
    // Marks what it repairs, so that only the repairs go up with the next upload.
    CheckForStorageFields().AddFieldsToStorage();
    Dbg::Log("[PlayerInfo] :: LoadFromJson :: Player was created\nId is " + TextOf(Storage->id) +
             "\nSocialPlatform is " + TextOf(Storage->socialPlatform) + "\nDeviceOS is " +
             TextOf(Storage->deviceOS));
    return result;
}

void PlayerInfo::LogWithText(std::string_view message, std::string_view text) {
    // Documents are logged whole; the line is built in a kept buffer so that logging a large
    // document does not allocate (and give back) a large block at every load and save.
    _logLine.assign(message);
    _logLine.append(text);
    Dbg::Log(std::string_view(_logLine));
}

bool PlayerInfo::GetBoolFromJSON(std::string_view response) {
    return response.find("true") != std::string_view::npos;
}

void PlayerInfo::Attach(Observer::IObserver* observer) {
    _observers.push_back(observer);
}

void PlayerInfo::Detach(Observer::IObserver* observer) {
    auto it = std::find(_observers.begin(), _observers.end(), observer);
    if (it != _observers.end()) {
        _observers.erase(it);
    }
}

void PlayerInfo::Notify(std::function<void()> callback) {
    Dbg::Log("[PlayerInfo] :: Notify :: Updating userdoc", Dbg::Cyan);
    const std::vector<Observer::IObserver*> snapshot = _observers;
    for (Observer::IObserver* observer : snapshot) {
        if (std::find(_observers.begin(), _observers.end(), observer) == _observers.end()) {
            continue;
        }
        observer->Update(*this, callback);
    }
}

void PlayerInfo::Clear() {
    Storage.reset();
    _observers.clear();
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
PlayerInfo& GameCore::playerInfo() {
    return PlayerInfo::Get();
}
