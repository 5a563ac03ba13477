/*
 * Loads an account document as a chain of requests in which each Load step checks an answer and
 * asks for the next one. OnExistence splits the chain: an existing account is read at once, a new
 * one is created first and then read. Both branches go on to take the server time, fill empty
 * timers and stamp the device. The chain's state sits in one shared Load that its pending
 * callbacks keep alive. A step that calls Fail asks for nothing more, so the chain stops there.
 */
#include "backend/AccountLoader.h"

#include <memory>

#include "analytics/AnalyticsManager.h"
#include "backend/NewInternetManager.h"
#include "backend/Options.h"
#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SetupTimerToken.h"
#include "data/SocialNames.h"

namespace {

constexpr const char* kLoadUser = "[PlayerInfo] :: LoadUser :: ";

#if defined(__APPLE__)
constexpr const char* kDeviceOs = "OSXPlayer";
#elif defined(_WIN32)
constexpr const char* kDeviceOs = "WindowsPlayer";
#else
constexpr const char* kDeviceOs = "LinuxPlayer";
#endif
constexpr const char* kAppVersion = "1.0";

// The values are positional, so they must stay in the order Options expects.
Options WithBoolResponse(bool boolResponse) {
    return Options{boolResponse, std::nullopt, false, std::nullopt};
}

void Step(std::string_view text) {
    Dbg::Log(std::string(kLoadUser) + std::string(text), Dbg::Yellow);
}

// Stops the loading: the connection error screen comes up and the callback never runs.
void Fail(std::string_view redText) {
    // An empty text skips the red line only; the error code below is set either way.
    if (!redText.empty()) {
        Dbg::Log(std::string(kLoadUser) + std::string(redText), Dbg::Red);
    }
    GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
}

// An answer the queue handed over but that carries nothing.
bool Missing(const std::string& answer) {
    // The text null is how JSON spells an absent value, so it counts as no answer, like an empty
    // string.
    return answer.empty() || answer == "null";
}

bool TimerEmpty(const NullableString& text) {
    return !text || text->empty();
}

// A timer with any text in it, a start time or the token, is left alone, so a running refill is
// not reset.
void WriteTokenWhereEmpty(DataValue<NullableString>& timer) {
    if (TimerEmpty(timer.Value())) {
        timer.SetValue(std::string(kSetupTimerToken));
    }
}

void StampDevice(NewStorage& storage) {
    const AccountLoader::DeviceInfo& device = AccountLoader::Device();
    // The platform function is called at stamping time, so it reports the sign-in in use then.
    // Without one the Anonymus name is written.
    storage.socialPlatform.SetValue(
        device.socialPlatform
            ? device.socialPlatform()
            : Constants::Social::SocialNames().at(Constants::Social::NetworkType::Anonymus));
    storage.deviceOS.SetValue(device.deviceOS);
    storage.appVersion.SetValue(device.appVersion);
}

}  // namespace

// One account load in flight; the steps hand it on through the request callbacks.
struct AccountLoader::Load : std::enable_shared_from_this<Load> {
    Load(PlayerInfo& player, std::string user, std::function<void()> done)
        : info(player), userId(std::move(user)), callback(std::move(done)) {}

    // Held by reference across asynchronous steps, so the PlayerInfo must outlive the load. The
    // user id is a copy, because the caller's string may be gone when a later step needs it.
    PlayerInfo& info;
    std::string userId;
    std::function<void()> callback;

    // Sends one request for this account and hands its answer to the step `next`. The callback
    // captures a shared pointer to the Load, which keeps it alive until the answer arrives; this
    // requires the Load to be owned by a shared_ptr already, so it cannot be called from the
    // constructor.
    void Post(RequestType type, bool boolResponse, bool migrate,
              void (Load::*next)(const std::string&)) {
        GameCore::server().PostRequest(
            type, userId, WithBoolResponse(boolResponse),
            [self = shared_from_this(), next](const std::string& answer) { (*self.*next)(answer); },
            migrate);
    }

    void AskServerTime(void (Load::*next)(std::optional<std::string>)) {
        GameCore::server().GetServerTime(
            [self = shared_from_this(), next](std::optional<std::string> answer) {
                (*self.*next)(std::move(answer));
            });
    }

    // Replaces the local document with the answer's; false when there is none to take.
    bool TakeDocument(const std::string& answer) {
        // The order matters: an absent answer is never parsed, and Storage is tested last because
        // the later steps dereference it.
        return !Missing(answer) && info.LoadFromJSON(answer).Ok() && info.Storage;
    }

    // Stores the server time; false when the answer is missing or is no date and time.
    bool TakeServerTime(const std::optional<std::string>& answer) {
        if (!answer || !info.Storage) {
            return false;
        }
        // Parsed before anything is written, so a text that is no date leaves the stored
        // ServerTime as it was.
        auto time = DateTime::ParseIso(*answer);
        if (!time) {
            return false;
        }
        info.Storage->ServerTime = *time;
        return true;
    }

    void Start() {
        Step("Loading user started...");
        Step("Checking if user exists...");
        // The same Read request serves twice: with true its answer is taken as a yes or no, with
        // false, as in OnExistence, as the document itself.
        Post(RequestType::Read, true, false, &Load::OnExistence);
    }

    void OnExistence(const std::string& answer) {
        if (answer.empty()) {
            return;
        }
        if (PlayerInfo::GetBoolFromJSON(answer)) {
            Step("UserDoc exists...");
            Step("Reading UserDoc...");
            Post(RequestType::Read, false, false, &Load::OnExistingRead);
            return;
        }
        // No answer has replaced info.Storage yet, so at this point it still tells whether this
        // device holds progress of its own.
        Step("UserDoc does not exist...");
        Step("Creating new UserDoc...");
        // With local progress the new account starts from it.
        Post(RequestType::Create, false, info.Storage != nullptr, &Load::OnCreated);
    }

    void OnExistingRead(const std::string& answer) {
        if (!TakeDocument(answer)) {
            Fail("");
            return;
        }
        Step("Trying to check for time...");
        AskServerTime(&Load::OnExistingTime);
    }

    void OnExistingTime(std::optional<std::string> answer) {
        if (!TakeServerTime(answer)) {
            Fail("");
            return;
        }
        NewStorage& storage = *info.Storage;
        // Must be read before MarkTimer: afterwards a timer that was empty holds the token too,
        // and the log line below would appear for it as well.
        const bool gemHeldToken = HoldsSetupTimerToken(storage.gem_per_ad_respawn_new.Value());
        MarkTimer(storage.tickets_respawn);
        MarkTimer(storage.gem_per_ad_respawn_new);
        if (gemHeldToken) {
            Dbg::Log(std::string("So we are finally here, is gem_per_ad_respawn_new changed - ") +
                     (storage.gem_per_ad_respawn_new.IsChanged() ? "True" : "False"));
        }
        StampDevice(storage);
        // The callback goes along with the upload instead of being called here; the member must
        // not be used after the move.
        info.Notify(std::move(callback));
    }

    // An empty timer gets the setup token; one that still holds it is sent again, so that the
    // backend sees it even when an earlier upload was lost.
    static void MarkTimer(DataValue<NullableString>& timer) {
        // Tested first because the token is not empty text, so WriteTokenWhereEmpty alone would
        // pass over it. A null timer gets the token, a timer holding the token is marked changed,
        // and one with a start time stays untouched.
        if (HoldsSetupTimerToken(timer.Value())) {
            timer.SetItChanged();
            return;
        }
        WriteTokenWhereEmpty(timer);
    }

    void OnCreated(const std::string& answer) {
        // Only the presence of the answer counts here; the document is taken from the read that
        // follows.
        if (Missing(answer)) {
            Fail("Response after create is null");
            return;
        }
        Post(RequestType::Read, false, false, &Load::OnCreatedRead);
    }

    void OnCreatedRead(const std::string& answer) {
        if (!TakeDocument(answer)) {
            Fail("Response after create after read is null");
            return;
        }
        AskServerTime(&Load::OnCreatedTime);
    }

    void OnCreatedTime(std::optional<std::string> answer) {
        if (!TakeServerTime(answer)) {
            Fail("Response after create after read after time is null");
            return;
        }
        // Safe to dereference, since TakeServerTime returns false when there is no Storage.
        NewStorage& storage = *info.Storage;
        WriteTokenWhereEmpty(storage.tickets_respawn);
        WriteTokenWhereEmpty(storage.gem_per_ad_respawn_new);
        StampDevice(storage);
        // Sent before the callback, so for LoadNewUser, whose callback sends the session start,
        // the first-launch event comes first.
        GameCore::analytics().Send_LaunchFirstTime(storage.id.Value().value_or(std::string()));
        if (callback) {
            callback();
        }
    }
};

AccountLoader::DeviceInfo& AccountLoader::Device() {
    // One instance shared by all loads and handed out by reference; a change applies to documents
    // stamped after it.
    static DeviceInfo device{{}, kDeviceOs, kAppVersion};
    return device;
}

void AccountLoader::LoadUser(PlayerInfo& info, const std::string& userId,
                             std::function<void()> callback) {
    // The temporary pointer ends with this statement; from then on the callbacks made in Post and
    // AskServerTime own the load.
    std::make_shared<Load>(info, userId, std::move(callback))->Start();
}

void AccountLoader::LoadNewUser(PlayerInfo& info, const std::string& userId,
                                std::function<void()> callback) {
    Dbg::Log("[PlayerInfo] :: LoadNewUser :: Loading new user with id - " + userId, Dbg::Yellow);
    // Captures `info` by reference, so it must still exist when the load completes. The caller's
    // callback runs first and sees the loaded document before the upload, the login event and the
    // session start.
    LoadUser(info, userId, [&info, callback = std::move(callback)] {
        if (callback) {
            callback();
        }
        // Nothing waits for this upload: it gets an empty callback, and the login event is
        // triggered straight after.
        info.Notify({});
        GameCore::events().Trigger(GameEvents::Login::Success(0));
        const NullableString platform =
            info.Storage ? info.Storage->socialPlatform.Value() : NullableString{};
        GameCore::analytics().Send_SessionStart(platform.value_or(std::string()));
    });
}

// PlayerInfo declares account loading; it is defined here, with the protocol it speaks, so that
// the storage model needs nothing of the backend.
void PlayerInfo::LoadNewUser(const std::string& userId, std::function<void()> callback) {
    AccountLoader::LoadNewUser(*this, userId, std::move(callback));
}

void PlayerInfo::LoadUser(const std::string& userId, std::function<void()> callback) {
    AccountLoader::LoadUser(*this, userId, std::move(callback));
}
