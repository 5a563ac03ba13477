// The bundle manager against the reference server over real HTTP on 127.0.0.1: episodes with
// their dependencies and default bundles, the bundle table's states, poster and gallery versions,
// the downloaded-content record, the size check before a download, the bundle cache across runs,
// and the main menu's posters step.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/player/MainMenuState.h"
#include "core/player/Player.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/services/BundleCache.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/FakeHttp.h"
#include "server/ServerHarness.h"

namespace {

using namespace Model::PlayerStates;

// Forwards to the real client and lets a test change answers on their way back.
class RewritingHttp : public Platform::IHttp {
public:
    using Rewrite = std::function<void(const Platform::HttpRequest&, Platform::HttpResponse&)>;

    // The inner client is held by reference and must outlive this wrapper. The tests pass the
    // fixture's client, or build the wrapper as a local around it.
    RewritingHttp(Platform::IHttp& inner, Rewrite rewrite)
        : _inner(inner), _rewrite(std::move(rewrite)) {}

    Platform::HttpTransferPtr Send(Platform::HttpRequest request,
                                   Platform::HttpCallback done) override {
        // The request is copied into the record, into the inner call and into the callback,
        // because the rewrite needs it again when the answer arrives, after Send has returned. The
        // callback also captures this object, so the wrapper has to live until its answers are in.
        sent.push_back(request);
        return _inner.Send(request, [this, request, done](const Platform::HttpResponse& answer) {
            // The answer comes in as const, so the rewrite works on a copy and the caller sees
            // just that copy.
            Platform::HttpResponse changed = answer;
            _rewrite(request, changed);
            // A request may be sent without a callback; the rewrite still runs for it.
            if (done) {
                done(changed);
            }
        });
    }

    std::vector<Platform::HttpRequest> sent;

private:
    Platform::IHttp& _inner;
    Rewrite _rewrite;
};

// Counts notifications from the server object it is attached to and ignores the function passed
// along with them. Failed loads do not run their completion callback, so the tests wait on this
// count to learn that a load has failed.
class CountingObserver : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>&) override { ++notified; }
    int notified = 0;
};

// Runs the game against a real server in the same process. Publish and its helpers write files
// into the server's content folder, StartGame connects a fresh engine and HTTP client to it, and
// the tests then step the engine until callbacks, notifications or log lines appear. Published
// files, the listing and the bundle cache outlast StartGame, while loaded bundles do not.
class BundlesManagerTest : public CoreFixture {
protected:
    BundlesManagerTest() {
        // Has to be set before StartGame, which builds the bundles URL from it.
        base = "http://127.0.0.1:" + std::to_string(server.server->Port());
        StartGame();
    }
    ~BundlesManagerTest() override {
        // Without this body the members of this class, the client and the observer among them,
        // would be destroyed before the engine, which belongs to the base class.
        engine.reset();
        http.reset();
    }

    // A new run of the game over the same data directory (and so the same bundle cache).
    void StartGame() {
        // Assigning a new engine directly would construct it while the old one still existed.
        // Resetting first means that two engines are never alive together.
        engine.reset();
        http.reset();
        engine = std::make_unique<Engine::Engine>();
        // The client captures this plain pointer and not the fixture's member, so its work stays
        // tied to the engine it was created with, even after the member is replaced.
        Engine::Engine* current = engine.get();
        // The client hands its work to the engine's Post, so answers reach the game while frames
        // run. A test that does not step the engine sees no answer.
        http = std::make_unique<Platform::CurlHttp>(
            [current](std::function<void()> work) { current->Post(std::move(work)); });
        // The server object is given a plain pointer, so the client must be installed anew in each
        // run. Tests that swap in a local client put this one back before theirs goes out of
        // scope.
        GameCore::server().SetHttp(http.get());
        GameCore::server().Attach(&observer);
        GameCore::config().BundlesUrl = base + "/bundles/";
    }

    std::filesystem::path Content() const { return server.folder / "content"; }

    // Packs a bundle of one text asset per entry of `assets` and writes it with its manifest.
    std::string Publish(const std::string& name, const std::vector<std::string>& assets = {"a"},
                        const std::vector<std::string>& dependencies = {}) {
        // Each asset is stored under its name plus ".txt" and holds the bundle and asset names:
        // Publish("ui", {"frame"}) packs "frame.txt" with the text "ui:frame". Having the bundle
        // name in the text keeps bundles with the same assets from having the same content.
        Content::BundleWriter writer(name);
        for (const std::string& asset : assets) {
            EXPECT_EQ(writer.Add(asset + ".txt", Content::AssetKind::Text, name + ":" + asset), "");
        }
        const std::string bytes = writer.Write().bytes;
        // The manifest is derived from the finished bytes, so the two agree on disk. Tests that
        // need a mismatch or a missing file change the folder after this call.
        Content::BundleManifest manifest = Content::BundleManifest::ForBundle(bytes);
        manifest.dependencies = dependencies;
        Write(name, bytes);
        Write(name + ".manifest", manifest.ToText());
        // The listing grows with each call and reaches the server only through
        // PublishMainManifest, which therefore has to come after the bundles it should list.
        listing.SetDependencies(name, dependencies);
        return bytes;
    }

    // Writes the main manifest bundle "Android" listing every bundle published so far.
    void PublishMainManifest() {
        Content::BundleWriter writer{std::string(Content::kMainManifestBundle)};
        writer.Add(std::string(Content::kDependencyManifestAsset),
                   Content::AssetKind::DependencyManifest, listing.ToJson());
        const std::string bytes = writer.Write().bytes;
        Content::BundleManifest manifest = Content::BundleManifest::ForBundle(bytes);
        // The listing is published twice: as a JSON asset inside the bundle and in the bundle's
        // own manifest.
        manifest.bundles = listing;
        Write("Android", bytes);
        Write("Android.manifest", manifest.ToText());
    }

    // An episode of season 3 needing "ui" (which needs "fonts") and the season's art.
    void PublishEpisode(const std::string& name = "episode 5_s3") {
        Publish("fonts");
        Publish("ui", {"frame"}, {"fonts"});
        Publish("customization_s3");
        // No dependency list names this bundle. An episode load brings it in as a default bundle,
        // which is what the tests check by looking for it.
        Publish("girls dressing room");
        Publish(name, {"Start", "after_builder"}, {"ui", "customization_s3"});
        PublishMainManifest();
    }

    void Write(const std::string& file, const std::string& bytes) {
        // Binary mode keeps the bytes exactly as they were when the manifest was computed, and
        // truncation lets a test publish the same name again without leftovers of a longer file.
        std::ofstream out(Content() / file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Runs frames until `done`, for at most 10 s of wall time (the server answers off-thread).
    bool RunUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 10.0); }

    // Runs long enough for any request in flight to be answered, for checks that nothing came.
    void Settle() {
        // Sixty frames with 2 ms of sleep each give the server at least 120 ms of real time.
        // Stepping alone would pass too quickly for an answer from another thread to come in.
        for (int i = 0; i < 60; ++i) {
            engine->Step(Engine::Engine::kDefaultFrameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Asked from GameCore on each call, so the fixture carries no reference over from one run to
    // the next.
    NewBundlesManager& Bundles() { return GameCore::bundles(); }

    // Loads `episode` and returns every progress value reported; fails the test when the
    // callback does not run.
    std::vector<float> LoadEpisode(const std::string& episode) {
        std::vector<float> progress;
        // A counter and not a flag, so that a callback that runs twice is noticed. The extra frame
        // after the wait gives a second call the chance to show up.
        int done = 0;
        Bundles().LoadEpisode(
            episode, [&](float p) { progress.push_back(p); }, [&] { ++done; });
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns one. After a timeout the function carries on and gives back the progress seen so
        // far.
        EXPECT_TRUE(RunUntil([&] { return done > 0; })) << episode;
        engine->Step(Engine::Engine::kDefaultFrameTime);
        EXPECT_EQ(done, 1);
        return progress;
    }

    // Counts log lines that contain the path, over everything logged since the log was last
    // cleared. The number means something when compared with an earlier one from the same run.
    size_t RequestsFor(const std::string& path) const {
        size_t count = 0;
        for (const std::string& line : log) {
            count += line.find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Declared first and so destroyed last among these members: the server outlives the client
    // that talks to it.
    ServerTests::ServerHarness server;
    std::string base;
    std::unique_ptr<Platform::CurlHttp> http;
    CountingObserver observer;
    Content::AssetBundleManifest listing;
};

TEST_F(BundlesManagerTest, AnEpisodeLoadsWithEveryDependencyAndTheDefaultBundles) {
    PublishEpisode();
    const std::vector<float> progress = LoadEpisode("episode 5_s3");

    for (const char* name :
         {"episode 5_s3", "ui", "fonts", "customization_s3", "girls dressing room"}) {
        const Content::Bundle* bundle = Bundles().FindBundle(name);
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_EQ(bundle->Name(), name);
    }
    // Assets are looked up by name without the extension they were packed with.
    EXPECT_NE(Bundles().FindBundle("episode 5_s3")->Find("after_builder"), nullptr);
    EXPECT_EQ(Bundles().Bundles.count("Android"), 0u)
        << "the main manifest is not a content bundle";
    ASSERT_NE(Bundles().Manifest, nullptr);
    // Direct dependencies come first, in their published order, and "fonts" follows because it is
    // reached through "ui".
    EXPECT_EQ(Bundles().Manifest->GetAllDependencies("episode 5_s3"),
              (std::vector<std::string>{"ui", "customization_s3", "fonts"}));

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // Sorted values mean that progress does not step back when the load moves from one bundle to
    // the next.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(observer.notified, 0);
}

TEST_F(BundlesManagerTest, EpisodeBundleNamesFollowTheSeason) {
    struct Case {
        int season;
        const char* bundle;
    };
    // Season 1 has no suffix, while later seasons add "_s" and their number. All three episodes
    // are published but just two are loaded, so the last check can show that season 2's bundle was
    // not pulled in along with its neighbours.
    for (const Case& c : {Case{1, "episode 5"}, Case{3, "episode 5_s3"}, Case{2, "episode 5_s2"}}) {
        EXPECT_EQ(NewBundlesManager::EpisodeBundleName(c.season, "episode 5"), c.bundle);
        PublishEpisode(c.bundle);
    }
    for (const int season : {1, 3}) {
        const std::string name = NewBundlesManager::EpisodeBundleName(season, "episode 5");
        LoadEpisode(name);
        ASSERT_NE(Bundles().FindBundle(name), nullptr) << name;
        EXPECT_EQ(Bundles().FindBundle(name)->Name(), name);
    }
    EXPECT_EQ(Bundles().Bundles.count("episode 5_s2"), 0u);
}

TEST_F(BundlesManagerTest, AnEpisodeWhoseBundlesAreAllLoadedGoesStraightToOne) {
    PublishEpisode();
    LoadEpisode("episode 5_s3");
    // The first load made requests of its own, so the count is taken here and compared after the
    // second load.
    const size_t requestsBefore = RequestsFor("/bundles/");

    int done = 0;
    std::vector<float> progress;
    Bundles().LoadEpisode(
        "episode 5_s3", [&](float p) { progress.push_back(p); }, [&] { ++done; });
    // One frame and no waiting: with the bundles in memory, the load must not depend on an answer
    // from the server.
    engine->Step(Engine::Engine::kDefaultFrameTime);
    EXPECT_EQ(done, 1) << "every task finished inside its start";
    for (float p : progress) {
        // Values in between would mean that some bundle was being downloaded.
        EXPECT_TRUE(p == 0.0f || p == 1.0f) << p;
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(RequestsFor("/bundles/"), requestsBefore) << "nothing was fetched";
    EXPECT_TRUE(Logged("Bundle existed [girls dressing room]"));
}

TEST_F(BundlesManagerTest, ASecondLoadOfABundleStillDownloadingCompletesAtOnce) {
    Publish("ui");
    int first = 0;
    int second = 0;
    Bundles().LoadDependencies("ui", [&] { ++first; });
    // The entry is added within the call itself, before any frame has run. Its null value tells a
    // running download from a finished one.
    ASSERT_EQ(Bundles().Bundles.count("ui"), 1u);
    EXPECT_EQ(Bundles().Bundles.at("ui"), nullptr) << "the entry marks the running download";

    Bundles().LoadDependencies("ui", [&] { ++second; });
    // A load that finds an entry completes at once even if the entry is still null. Its callback
    // therefore does not promise that the bundle is there, as the FindBundle check below shows.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Bundles().FindBundle("ui"), nullptr);

    ASSERT_TRUE(RunUntil([&] { return first > 0; }));
    EXPECT_NE(Bundles().FindBundle("ui"), nullptr);
    EXPECT_TRUE(Logged("Bundle loaded [ui]"));
    // Leaves time for a stray second callback from either load before the final counts.
    Settle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(BundlesManagerTest, ABundleRequestChecksTheCrcAndReportsProgressToOne) {
    const std::string bytes = Publish("ui");
    const uint32_t crc = Content::BundleManifest::Crc32(bytes);
    struct Case {
        uint32_t crc;
        bool loads;
    };
    // Flipping the lowest bit gives a CRC that is certain to be wrong, and 0 asks for no check, so
    // the last case loads without one.
    for (const Case& c : {Case{crc ^ 1, false}, Case{crc, true}, Case{0, true}}) {
        // Each case gets a version of its own, made from its CRC. With a shared version, a bundle
        // cached by one case could answer the next without a download.
        const Platform::Hash128 version = Platform::Hash128::Compute("v" + std::to_string(c.crc));
        std::vector<float> progress;
        // A failed request also calls back, with a null bundle, so the wait needs a flag apart
        // from the pointer.
        bool answered = false;
        std::shared_ptr<Content::Bundle> got;
        GameCore::server().BundlesRequest(
            NewBundlesManager::AddressOf("ui"), BundleRequestData{version, c.crc},
            [&](float p) { progress.push_back(p); },
            [&](std::shared_ptr<Content::Bundle> bundle) {
                got = std::move(bundle);
                answered = true;
            });
        ASSERT_TRUE(RunUntil([&] { return answered; })) << c.crc;
        EXPECT_EQ(got != nullptr, c.loads) << c.crc;
        // A cache object created here sees what the game stored, because entries live on disk and
        // not in the object.
        EXPECT_EQ(
            Platform::BundleCache().IsVersionCached(NewBundlesManager::AddressOf("ui"), version),
            c.loads)
            << "only a sound bundle is cached";
        if (c.loads) {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back(), 1.0f);
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        }
    }
}

TEST_F(BundlesManagerTest, ALoadWhoseEntryWasFilledMeanwhileStillCompletes) {
    // Answers are held and released in an order the network could give: the poster load
    // overtakes the load of the same bundle by name.
    const std::string name = GameCore::config().GetSeasonConfig(2)->postersBundleName;
    const std::string bytes = Publish(name);
    const std::string manifest = Content::BundleManifest::ForBundle(bytes).ToText();
    // Like the real client, the fake passes its work to the engine. That is why the helper below
    // steps one frame after each answer.
    Platform::FakeHttp fake([this](std::function<void()> work) { engine->Post(std::move(work)); });
    GameCore::server().SetHttp(&fake);
    auto answer = [&](size_t index, Platform::HttpResponse response) {
        // The ASSERT leaves just this lambda, not the test, when there is no request at that index
        // to answer.
        ASSERT_TRUE(fake.Answer(index, std::move(response)));
        engine->Step(Engine::Engine::kDefaultFrameTime);
    };

    int byName = 0;
    int posters = 0;
    Bundles().LoadDependencies(name, [&] { ++byName; });
    Bundles().LoadPostersBySeason(2, [&] { ++posters; });
    // Index 0 is the manifest request of the load by name and index 1 that of the poster load.
    // Answering 1 first lets the poster load go on to send request 2 for the size and 3 for the
    // bundle, while the load by name still waits.
    ASSERT_EQ(fake.sent().size(), 2u);  // both manifests
    answer(1, Platform::FakeHttp::Ok(manifest));
    answer(2, Platform::FakeHttp::Ok(""));  // the size request
    answer(3, Platform::FakeHttp::Ok(bytes));
    ASSERT_EQ(posters, 1);
    ASSERT_NE(Bundles().FindBundle(name), nullptr);

    // The load by name now gets its manifest and finds the entry already filled. It must call back
    // without sending anything, so the total stays at two manifests, one size request and one
    // download.
    answer(0, Platform::FakeHttp::Ok(manifest));
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(fake.sent().size(), 4u) << "no second download";
    // The fake is a local object, so the fixture's client has to be back in place before it is
    // destroyed.
    GameCore::server().SetHttp(http.get());
}

TEST_F(BundlesManagerTest, ABundleIsDownloadedWhenTheSizeRequestGivesNoLength) {
    Publish("ui");
    std::vector<Platform::HttpResponse> heads;
    RewritingHttp noLength(
        *http, [&](const Platform::HttpRequest& request, Platform::HttpResponse& answer) {
            // Only the size request is altered; the download's own answer keeps its headers.
            if (request.method != Platform::HttpMethod::Head) {
                return;
            }
            std::erase_if(answer.headers,
                          [](const auto& header) { return header.first == "Content-Length"; });
            heads.push_back(answer);
        });
    GameCore::server().SetHttp(&noLength);
    Platform::Network::SetFreeDiskSpaceMb(0);  // any known size would be refused

    int done = 0;
    Bundles().LoadDependencies("ui", [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done > 0; }));
    // Shows that exactly one size request was made and that its length was gone when the game saw
    // it. Otherwise the load could have succeeded for another reason.
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_FALSE(heads[0].Header("Content-Length").has_value());
    EXPECT_NE(Bundles().FindBundle("ui"), nullptr);
    GameCore::server().SetHttp(http.get());
}

TEST_F(BundlesManagerTest, ABundleLargerThanTheFreeSpaceIsRefusedBeforeItsDownload) {
    struct Case {
        int64_t freeMb;
        uintmax_t bytes;
        const char* message;
    };
    // The messages count in millions of bytes: 150,000,000 is reported as 150mb, where units of
    // 1,048,576 would give 143.
    const Case cases[] = {
        {100, 150'000'000, "[NewInternetManager] :: available space 100mb, size of content 150mb"},
        {40, 50'000'000, "[NewInternetManager] :: available space 40mb, size of content 50mb"},
    };
    for (const Case& c : cases) {
        StartGame();
        log.clear();
        observer.notified = 0;
        const std::string name = "big " + std::to_string(c.bytes);
        Publish(name);
        // Only the length of the file changes. The manifest still describes the small bundle, so
        // the large size can reach the game only through the server's answer.
        std::filesystem::resize_file(Content() / name, c.bytes);  // sparse: nothing is written
        Platform::Network::SetFreeDiskSpaceMb(c.freeMb);

        int done = 0;
        Bundles().LoadDependencies(name, [&] { ++done; });
        ASSERT_TRUE(RunUntil([&] { return Logged("available space"); })) << name;
        // The refusal has been logged by now; the further frames would reveal a download or a
        // callback that came after it.
        Settle();
        EXPECT_TRUE(Logged(c.message)) << name;
        EXPECT_EQ(done, 0);
        // A lack of space is reported with the same code as a server that does not answer; the log
        // line is what tells the two apart.
        EXPECT_EQ(GameCore::server().ErrorCode(), InternetErrorCode::ServerIsNotResponding);
        EXPECT_EQ(observer.notified, 1);
        EXPECT_FALSE(Logged(":: Request :: ")) << "the download never started";
    }
}

TEST_F(BundlesManagerTest, FailedLoadsReportTheConnectionErrorAndNeverCallBack) {
    Publish("ui");
    std::filesystem::remove(Content() / "ui");  // the manifest is there, the bundle is not
    struct Case {
        const char* name;
        Platform::NetworkReachability network;
        InternetErrorCode code;
    };
    // The load is made to fail at different points: with no manifest, with a manifest but no
    // bundle, and with no network.
    const Case cases[] = {
        {"no such bundle", Platform::NetworkReachability::ReachableViaLocalAreaNetwork,
         InternetErrorCode::ServerIsNotResponding},
        {"ui", Platform::NetworkReachability::ReachableViaLocalAreaNetwork,
         InternetErrorCode::ServerIsNotResponding},
        {"girls dressing room", Platform::NetworkReachability::NotReachable,
         InternetErrorCode::InternetIsNotConnected},
    };
    // This bundle is complete on the server, so the network setting alone makes its case fail.
    Publish("girls dressing room");
    for (const Case& c : cases) {
        StartGame();
        // Start from the other code, so that the one checked below was set by the failure.
        GameCore::server().SetErrorCode(c.code == InternetErrorCode::ServerIsNotResponding
                                            ? InternetErrorCode::InternetIsNotConnected
                                            : InternetErrorCode::ServerIsNotResponding);
        observer.notified = 0;
        Platform::Network::SetReachability(c.network);
        int done = 0;
        Bundles().LoadDependencies(c.name, [&] { ++done; });
        // The completion callback never runs for these loads, so the notification is the sign that
        // the failure was handled.
        ASSERT_TRUE(RunUntil([&] { return observer.notified > 0; })) << c.name;
        Settle();
        EXPECT_EQ(done, 0) << c.name;
        EXPECT_EQ(GameCore::server().ErrorCode(), c.code) << c.name;
        EXPECT_EQ(Bundles().FindBundle(c.name), nullptr) << c.name;
        // Restored here so that the setting does not carry over into the next case.
        Platform::Network::SetReachability(
            Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
}

TEST_F(BundlesManagerTest, AFailedLoadIsForgottenAndTheNextLoadDownloadsAgain) {
    struct Case {
        const char* name;
        // Each case pairs a way to make the load fail with the step that undoes it. The file cases
        // are mended by publishing again, the others by restoring the setting.
        std::function<void(const std::string&)> breakIt;  // the bundle is published first
        std::function<void(const std::string&)> mendIt;
    };
    const auto republish = [this](const std::string& name) { Publish(name); };
    const Case cases[] = {
        {"no manifest",
         [this](const std::string& name) {
             std::filesystem::remove(Content() / (name + ".manifest"));
         },
         republish},
        {"no bundle",
         [this](const std::string& name) { std::filesystem::remove(Content() / name); }, republish},
        {"no network",
         [](const std::string&) {
             Platform::Network::SetReachability(Platform::NetworkReachability::NotReachable);
         },
         [](const std::string&) {
             Platform::Network::SetReachability(
                 Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
         }},
        {"no room", [](const std::string&) { Platform::Network::SetFreeDiskSpaceMb(0); },
         [](const std::string&) { Platform::Network::SetFreeDiskSpaceMb(std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        observer.notified = 0;
        // A name of its own for each case, such as "late no bundle", keeps a bundle cached by an
        // earlier case from satisfying this one.
        const std::string name = std::string("late ") + c.name;
        Publish(name);
        // The scan comes before the break, so the server has seen the complete bundle when its
        // file disappears. After the mending step a second scan lets it take in the files as they
        // are then.
        server.server->RescanContent();
        c.breakIt(name);
        // Shared by both loads. The final count of 1 thus shows that the failed load did not call
        // back later, when the second one succeeded.
        int done = 0;
        Bundles().LoadDependencies(name, [&] { ++done; });
        ASSERT_TRUE(RunUntil([&] { return observer.notified > 0; }));
        EXPECT_EQ(Bundles().Bundles.count(name), 0u) << "the failed entry is dropped";

        c.mendIt(name);
        server.server->RescanContent();
        Bundles().LoadDependencies(name, [&] { ++done; });
        // An entry left over from the failure would make this load complete at once, as a second
        // load does while a download is running, and the count would already be 1.
        EXPECT_EQ(done, 0) << "not called back before the bundle is there";
        ASSERT_TRUE(RunUntil([&] { return done > 0; }));
        EXPECT_NE(Bundles().FindBundle(name), nullptr);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(BundlesManagerTest, AFailedDownloadOfTheMainManifestBundleIsRetried) {
    PublishEpisode();
    int failed = 0;
    RewritingHttp flaky(*http,
                        [&](const Platform::HttpRequest& request, Platform::HttpResponse& answer) {
                            // Matching the end of the URL leaves "/Android.manifest" alone. The
                            // first two downloads of the bundle fail and the third goes through
                            // unchanged.
                            if (request.method == Platform::HttpMethod::Get &&
                                request.url.ends_with("/Android") && failed < 2) {
                                ++failed;
                                // The server did answer; overwriting the result makes the game see
                                // a dropped connection.
                                answer.result = Platform::HttpResult::ConnectionError;
                                answer.error = "dropped by the test";
                            }
                        });
    GameCore::server().SetHttp(&flaky);
    std::vector<std::string> dependencies;
    bool done = false;
    Bundles().LoadManifests("episode 5_s3", [&](std::vector<std::string> names) {
        dependencies = std::move(names);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(dependencies, (std::vector<std::string>{"ui", "customization_s3", "fonts"}));
    // The two failures were retried without notifying the observer.
    EXPECT_EQ(observer.notified, 0);
    GameCore::server().SetHttp(http.get());
}

TEST_F(BundlesManagerTest, PostersLoadUnderTheSeasonsBundleName) {
    const SeasonConfig* season = GameCore::config().GetSeasonConfig(2);
    ASSERT_NE(season, nullptr);
    Publish(season->postersBundleName, {"Episode 1"});
    Publish(NewBundlesManager::kSeasonPostersBundle, {"season 2"});
    // Both loads run side by side and add to one counter, so either may finish first.
    int done = 0;
    Bundles().LoadPostersBySeason(2, [&] { ++done; });
    Bundles().LoadSeasonPreviewPosters([&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    EXPECT_NE(Bundles().FindBundle(season->postersBundleName), nullptr);
    EXPECT_NE(Bundles().FindBundle("season posters"), nullptr);
    EXPECT_TRUE(Logged("[NewBundlesManager] :: Loading posters for season 2 started"));
    EXPECT_TRUE(Logged("Bundle loaded " + season->postersBundleName));
}

TEST_F(BundlesManagerTest, TheContentRecordFlagsCachedPostersAndNoGalleryAfterStartUp) {
    const int seasons = GameData::Builtin().SeasonsCount();
    for (int number = 1; number <= seasons; ++number) {
        Publish(GameCore::config().GetSeasonConfig(number)->postersBundleName);
    }
    for (const std::string& name : NewBundlesManager::GalleryBundles()) {
        Publish(name);
    }
    const std::string season2 = GameCore::config().GetSeasonConfig(2)->postersBundleName;
    int done = 0;
    Bundles().LoadPostersBySeason(2, [&] { ++done; });  // an earlier run cached season 2's
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));

    // The new run starts with no bundles in memory, but season 2's posters are still in the cache
    // on disk.
    StartGame();
    DownloadedContentManager& record = GameCore::loadedContentManager();
    record.SetLoadedContent("stale", true);
    NewBundlesManager& bundles = Bundles();
    bool loaded = false;
    record.LoadContentInfo([&] { loaded = true; });
    // Waits for the callback and for a full record: one entry for each season and three for the
    // gallery bundles.
    ASSERT_TRUE(
        RunUntil([&] { return loaded && record.loadedContent.size() == size_t(seasons + 3); }));

    EXPECT_FALSE(record.GetLoadedContentValue("achievments"));
    EXPECT_FALSE(record.GetLoadedContentValue("illustrations_s2"));
    EXPECT_FALSE(record.GetLoadedContentValue("illustrations_s3"));
    EXPECT_EQ(record.loadedContent.count("stale"), 0u) << "the record is rebuilt";
    for (int number = 1; number <= seasons; ++number) {
        const std::string& name = GameCore::config().GetSeasonConfig(number)->postersBundleName;
        // All seasons' posters are on the server, yet only the one cached by the earlier run is
        // flagged. The flag follows the cache, not what could be downloaded.
        EXPECT_EQ(record.GetLoadedContentValue(name), name == season2) << name;
    }
    ASSERT_EQ(bundles.postersHash.size(), size_t(seasons));
    // Versions are indexed from 0, so index 1 belongs to season 2.
    EXPECT_TRUE(bundles.postersHash[1].IsValid());
    EXPECT_NE(bundles.postersHash[0], bundles.postersHash[1]);

    // An unknown name reads as false and leaves a line in the log.
    EXPECT_FALSE(record.GetLoadedContentValue("never recorded"));
    EXPECT_TRUE(Logged("Loaded content value is not present at the cache"));
}

TEST_F(BundlesManagerTest, PosterVersionsArriveSeasonBySeasonAndStopAtAMissingManifest) {
    Publish(GameCore::config().GetSeasonConfig(1)->postersBundleName);
    Publish(GameCore::config().GetSeasonConfig(2)->postersBundleName);
    std::vector<int> indices;
    Bundles().StartLoadAllPosterHash([&](int index) { indices.push_back(index); });
    ASSERT_TRUE(RunUntil([&] { return observer.notified > 0; }));
    Settle();
    // Indices are one less than the season number. Seasons 1 and 2 report 0 and 1, then the
    // missing manifest of season 3 ends the sequence with a connection error.
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(GameCore::server().ErrorCode(), InternetErrorCode::ServerIsNotResponding);
    std::ifstream in(Content() /
                     (GameCore::config().GetSeasonConfig(1)->postersBundleName + ".manifest"));
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The version is worked out again from the manifest file on disk and must equal the one the
    // game derived from the server's answer.
    EXPECT_EQ(Bundles().postersHash[0],
              Platform::Hash128::Compute(Content::BundleManifest::VersionText(text)));
}

TEST_F(BundlesManagerTest, ACachedBundleIsServedWithoutItsFileOnTheServer) {
    Publish("ui");
    int done = 0;
    Bundles().LoadDependencies("ui", [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    std::filesystem::remove(Content() / "ui");  // only the manifest is left

    StartGame();
    // The first run logged its own download, which the check below would otherwise find.
    log.clear();
    Bundles().LoadDependencies("ui", [&] { ++done; });
    // The counter runs on over both runs, so 2 means that the second load has completed.
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    EXPECT_NE(Bundles().FindBundle("ui"), nullptr);
    EXPECT_FALSE(Logged(":: Request :: ")) << "no download";
}

TEST_F(BundlesManagerTest, ADamagedCachedBundleIsDroppedAndFetchedAgain) {
    const std::string bytes = Publish("ui");
    int done = 0;
    Bundles().LoadDependencies("ui", [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));

    std::ifstream in(Content() / "ui.manifest");
    const std::string manifest(std::istreambuf_iterator<char>(in), {});
    const Platform::Hash128 version = NewBundlesManager::VersionOf(manifest);
    const Platform::BundleCache cache;
    const std::string address = NewBundlesManager::AddressOf("ui");
    // Confirms that the address and version computed here are the ones the game stored under;
    // otherwise the damage below would miss the entry.
    ASSERT_TRUE(cache.IsVersionCached(address, version));
    {
        // Opening for both reading and writing keeps the existing content, so a single byte at
        // offset 40 is replaced and the length stays the same. The checksum, not the length, has
        // to catch this. The block closes the file before the next run reads it.
        std::fstream entry(cache.EntryPath(address, version),
                           std::ios::in | std::ios::out | std::ios::binary);
        entry.seekp(40);
        entry.put('\x7f');
    }

    StartGame();
    log.clear();
    Bundles().LoadDependencies("ui", [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    EXPECT_NE(Bundles().FindBundle("ui"), nullptr);
    EXPECT_TRUE(Logged("dropped: entry checksum does not match"));
    EXPECT_TRUE(Logged(":: Request :: " + address));
    EXPECT_EQ(cache.Read(address, version).bytes, bytes) << "the entry was written again";
}

TEST_F(BundlesManagerTest, TheMainMenuWaitsBehindTheBlockerForItsSeasonsPosters) {
    // Fresh storage decides the current season, and the test publishes posters for just that
    // season.
    PlayerInfo::Get().Storage =
        std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
    const int number = PlayerInfo::Get().Storage->GetCurrentSeasonNumber();
    const std::string posters = GameCore::config().GetSeasonConfig(number)->postersBundleName;
    Publish(posters);
    // The scene does nothing but create this object, so finding it means that the menu scene has
    // been loaded.
    engine->scenes().Register(2, "MainMenu",
                              [this](Engine::Scene&) { engine->CreateObject("MainMenuRoot"); });

    Player player;
    player.TransitionTo(std::make_shared<MainMenuState>());
    // One frame is enough to open the blocker but comes before the posters have arrived.
    engine->Step(Engine::Engine::kDefaultFrameTime);
    EXPECT_EQ(engine->Find("MainMenuRoot"), nullptr) << "the menu waits for its posters";
    EXPECT_TRUE(Logged("Blocker is opened"));

    ASSERT_TRUE(RunUntil([&] { return engine->Find("MainMenuRoot") != nullptr; }));
    EXPECT_TRUE(Logged("Blocker is closed"));
    EXPECT_NE(Bundles().FindBundle(posters), nullptr);
    EXPECT_TRUE(GameCore::loadedContentManager().GetLoadedContentValue(posters));

    // Entering again with the posters recorded opens the menu at once.
    log.clear();
    // No frame is run before the checks, so they cover what the transition does within the call
    // itself.
    player.TransitionTo(std::make_shared<MainMenuState>());
    EXPECT_FALSE(Logged("Blocker is opened"));
    EXPECT_FALSE(Logged("Loading posters"));
}

}  // namespace
