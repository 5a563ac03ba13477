// Writes the generated seeds of the fuzz targets into fuzz/seeds/<target>/:
//
//   build-fuzz/fuzz/make_seeds fuzz/seeds
//
// Bundle archives carry the CRC-32 of every entry, which a mutated input almost never matches, so
// the bundle reader's seeds are whole archives that pass the check: made by the bundle writer, or
// with libzip around an index the writer would never write (refused after the check, by the
// index reader). Cache entries are written by the bundle cache itself; the manifests by their
// writers; the local files are small JSON texts behind the byte that picks their reader.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/services/BundleCache.h"

namespace {

namespace fs = std::filesystem;
using Content::AssetKind;

// Missing parent folders are created first, and binary mode keeps bytes such as the line ends in
// the PNG signature from being translated on Windows. The stream is a temporary, so the file is
// closed before its name and size are printed.
void Save(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    std::cout << file.string() << " (" << bytes.size() << " bytes)\n";
}

// A writer error ends the whole program with status 1, so callers only ever get the bytes of a
// bundle that was written.
std::string Written(Content::BundleWriter& writer) {
    Content::BundleWriteResult result = writer.Write();
    if (!result.error.empty()) {
        std::cerr << "make_seeds: " << result.error << "\n";
        std::exit(1);
    }
    return result.bytes;
}

// Eight assets of different kinds with payloads of a few bytes each. The first two differ only in
// extension, so two assets share the name "Episode 1" under different kinds. The cache entry and
// main manifest seeds reuse this bundle.
std::string EveryKind() {
    Content::BundleWriter writer("every_kind");
    writer.Add("Posters/S1/Episode 1.png", AssetKind::Sprite, "\x89PNG\r\n\x1a\n");
    writer.Add("Posters/S1/Episode 1.txt", AssetKind::Text, "The first night.");
    writer.Add("Builds/Start.json", AssetKind::StoryBuild, "{\"nodes\":[]}");
    writer.Add("Characters/Kai.json", AssetKind::CharacterInfo, "{\"name\":\"Kai\"}");
    writer.Add("Markers/Markers_s1.asset", AssetKind::Markers, "{}");
    writer.Add("Gallery/First.json", AssetKind::Achievement, "{\"id\":1}");
    writer.Add("Audio/Theme.ogg", AssetKind::AudioClip, "OggS");
    writer.Add("AssetBundleManifest", AssetKind::DependencyManifest, "{\"bundles\":[]}");
    return Written(writer);
}

// The smallest bundle the writer makes: an index that lists nothing. It is also the bundle behind
// the plain manifest seed.
std::string NoAssets() {
    Content::BundleWriter writer("empty");
    return Written(writer);
}

// One listed asset of zero bytes, so that an empty payload is told apart from a missing one.
std::string EmptyAsset() {
    Content::BundleWriter writer("empty_asset");
    writer.Add("notes/empty.txt", AssetKind::Text, "");
    return Written(writer);
}

// An archive of these entries, each stored or deflated, with sound CRCs.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries, bool store) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory buffer that libzip grows as it writes, so no file on disk is involved.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's own reference to the source. This extra one keeps the
    // buffer alive so the finished bytes can be read back below.
    zip_source_keep(source);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 means libzip neither copies nor frees the bytes. They are read only
        // in zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, index, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        // A fixed time keeps the archive from depending on the moment the tool runs.
        zip_file_set_mtime(archive, index, Content::BundleWriter::kEntryTime, 0);
    }
    // The entries are compressed, given their CRCs and written into the buffer here, so its size
    // is known only afterwards.
    zip_close(archive);
    zip_stat_t stat;
    zip_source_open(source);
    zip_source_stat(source, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // Drops the reference taken by zip_source_keep, which frees the buffer; the result was copied
    // out before.
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

// The index text is taken as it is, and the only other entry is always a.txt holding "text". An
// index can therefore contradict what the archive contains. Entries are deflated unless `store` is
// set.
std::string WithIndex(const std::string& index, bool store = false) {
    return Archive({{std::string(Content::kBundleIndexEntry), index}, {"a.txt", "text"}}, store);
}

void BundleReaderSeeds(const fs::path& folder) {
    Save(folder / "every_kind", EveryKind());
    Save(folder / "no_assets", NoAssets());
    Save(folder / "empty_asset", EmptyAsset());
    // The one index entry that agrees with the a.txt packed by WithIndex. The faulty indexes below
    // depart from it in one point each.
    const std::string asset = "{\"path\":\"a.txt\",\"name\":\"a\",\"kind\":\"text\"}";
    Save(folder / "stored_entries",
         WithIndex("{\"name\":\"stored\",\"assets\":[" + asset + "]}", true));
    // Valid JSON, but an array where the other seeds have an object with a name and assets.
    Save(folder / "index_not_object", WithIndex("[]"));
    Save(folder / "index_entry_without_kind",
         WithIndex("{\"name\":\"b\",\"assets\":[{\"path\":\"a.txt\",\"name\":\"a\"}]}"));
    Save(folder / "index_unknown_kind",
         WithIndex("{\"name\":\"b\",\"assets\":[{\"path\":\"a.txt\",\"name\":\"a\",\"kind\":"
                   "\"video\"}]}"));
    // The index says A.txt while the archive holds a.txt, so the two differ only in case.
    Save(folder / "index_upper_case_path",
         WithIndex("{\"name\":\"b\",\"assets\":[{\"path\":\"A.txt\",\"name\":\"a\",\"kind\":"
                   "\"text\"}]}"));
    Save(folder / "index_repeated_path",
         WithIndex("{\"name\":\"b\",\"assets\":[" + asset + "," + asset + "]}"));
    // The index lists gone.txt, which the archive does not hold, and leaves out a.txt, which it
    // does.
    Save(folder / "index_lists_a_missing_entry",
         WithIndex("{\"name\":\"b\",\"assets\":[{\"path\":\"gone.txt\",\"name\":\"gone\","
                   "\"kind\":\"text\"}]}"));
}

void BundleCacheEntrySeeds(const fs::path& folder, const fs::path& scratch) {
    const Platform::BundleCache cache(scratch);
    // Store and EntryPath must get the same name and version to mean the same entry, so one hash
    // serves both calls.
    const Platform::Hash128 version = Platform::Hash128::Compute("seed");
    const std::pair<const char*, std::string> payloads[] = {
        {"bundle", EveryKind()}, {"empty", ""}, {"text", "a cached bundle"}};
    for (const auto& [name, payload] : payloads) {
        cache.Store(name, version, payload);
        // The seed is read from the file the cache wrote, not taken from the payload, so it has
        // the layout the cache uses on disk.
        std::ifstream in(cache.EntryPath(name, version), std::ios::binary);
        // Stream buffer iterators copy every byte, whitespace included, which formatted reading
        // would skip.
        Save(folder / name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
}

void BundleManifestSeeds(const fs::path& folder) {
    Content::BundleManifest plain = Content::BundleManifest::ForBundle(NoAssets());
    // These lists are set by hand after ForBundle, because the bundle under this manifest has no
    // assets of its own.
    plain.assets = {"posters/s1/episode 1.png"};
    plain.dependencies = {"characters_s1"};
    Save(folder / "bundle.manifest", plain.ToText());
    Content::AssetBundleManifest bundles;
    bundles.SetDependencies("episode 1_s1", {"characters_s1", "posters_s1"});
    bundles.SetDependencies("characters_s1", {});
    // The two loop bundles depend on each other, so following dependencies from either one comes
    // back to it.
    bundles.SetDependencies("loop_a", {"loop_b"});
    bundles.SetDependencies("loop_b", {"loop_a"});
    Content::BundleManifest main = Content::BundleManifest::ForBundle(EveryKind());
    // The main manifest carries the dependency table as well, and the same table is saved alone as
    // JSON below.
    main.bundles = bundles;
    Save(folder / "main.manifest", main.ToText());
    Save(folder / "dependencies.json", bundles.ToJson());
}

// The local files, each behind the byte that picks its reader.
void LocalJsonFileSeeds(const fs::path& folder) {
    // The first byte runs from 0 to 3. A leading zero byte needs the explicit length 1, since a
    // plain C string would end there and lose the text. The limit cases go past a type or sit on
    // its edge: 18446744073709551615 is above the int64 maximum, 5000000000 is above the 32-bit
    // maximum 2147483647, and the last notification uses exactly the int32 and int64 maxima.
    const std::pair<const char*, std::string> files[] = {
        {"remote_config",
         std::string("\x00", 1) +
             "{\"coins\":3,\"big\":4294967296,\"name\":\"x\",\"nested\":{\"a\":[1,2]}}"},
        {"preferences",
         "\x01{\"a\":{\"int\":1},\"f\":{\"float\":0.5},\"n\":{\"float\":\"nan\"},"
         "\"s\":{\"string\":\"x\"}}"},
        {"notifications",
         "\x02{\"nextId\":3,\"channels\":[{\"id\":\"c\",\"name\":\"n\",\"description\":\"d\","
         "\"importance\":3}],\"notifications\":[{\"id\":2,\"title\":\"t\",\"text\":\"x\","
         "\"channel\":\"c\",\"fireTimeMs\":1767225600000}]}"},
        {"guest_id",
         "\x03{\"installation_id\":\"0123456789abcdef0123456789abcdef\","
         "\"session_count\":2}"},
        // Numbers at the limits, which were once read as other numbers.
        {"remote_config_past_int64", std::string("\x00", 1) + "{\"a\":18446744073709551615}"},
        {"preferences_past_int", "\x01{\"a\":{\"int\":5000000000}}"},
        {"notifications_past_the_clock",
         "\x02{\"nextId\":3,\"channels\":[],\"notifications\":[{\"id\":2147483647,\"title\":"
         "\"t\",\"text\":\"x\",\"channel\":\"c\",\"fireTimeMs\":9223372036854775807}]}"},
    };
    for (const auto& [name, text] : files) {
        Save(folder / (std::string(name) + ".json"), text);
    }
}

}  // namespace

// Needs exactly one argument, the folder that gets one subfolder per target; otherwise it prints
// the usage and returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds SEEDS_FOLDER\n";
        return 2;
    }
    const fs::path seeds = argv[1];
    // Only the cache seeds use this folder, and it is removed once all seeds are saved.
    const fs::path scratch = fs::temp_directory_path() / "encore-make-seeds";
    BundleReaderSeeds(seeds / "bundle_reader");
    BundleCacheEntrySeeds(seeds / "bundle_cache_entry", scratch);
    BundleManifestSeeds(seeds / "bundle_manifest");
    LocalJsonFileSeeds(seeds / "local_json_files");
    fs::remove_all(scratch);
    return 0;
}
