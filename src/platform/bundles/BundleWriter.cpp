// Bundle archives are written with libzip into memory. Already-compressed media (PNG, audio)
// are stored; text is deflated at a fixed level. The index entry comes first, then the assets
// in path order.
#include "platform/bundles/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

namespace Content {
namespace {

bool IsCompressedMedia(AssetKind kind) {
    return kind == AssetKind::Sprite || kind == AssetKind::AudioClip;
}

std::string IndexText(const std::string& name, const std::vector<const BundleAsset*>& assets) {
    nlohmann::ordered_json index;
    index["format"] = 1;
    index["name"] = name;
    index["assets"] = nlohmann::ordered_json::array();
    for (const BundleAsset* asset : assets) {
        index["assets"].push_back({{"path", asset->path},
                                   {"name", asset->name},
                                   {"kind", std::string(AssetKindName(asset->kind))}});
    }
    return index.dump(1) + "\n";
}

// Adds `bytes` (which must outlive the archive) as entry `entryName`; false on a libzip error.
bool AddEntry(zip_t* archive, const std::string& entryName, const std::string& bytes, bool store) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr) {
        return false;
    }
    zip_int64_t index = zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    zip_int32_t method = store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    return zip_set_file_compression(archive, index, method, store ? 0 : 9) == 0 &&
           zip_file_set_mtime(archive, index, static_cast<time_t>(BundleWriter::kEntryTime), 0) ==
               0;
}

// Everything written into `source` after the archive was closed.
std::string TakeBytes(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_open(source) != 0) {
        return {};
    }
    std::string bytes;
    if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
        bytes.resize(stat.size);
        zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
        if (read != static_cast<zip_int64_t>(bytes.size())) {
            bytes.clear();
        }
    }
    zip_source_close(source);
    return bytes;
}

}  // namespace

std::string CheckAssetPath(std::string_view path) {
    if (path.empty()) {
        return "an asset path is empty";
    }
    std::string quoted = "asset path \"" + std::string(path) + "\"";
    if (path.front() == '/') {
        return quoted + " is absolute";
    }
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            return quoted + " holds a backslash or a control character";
        }
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return quoted + " has an empty, \".\" or \"..\" segment";
        }
        start = end + 1;
    }
    if (ToLowerAscii(path) == kBundleIndexEntry) {
        return quoted + " is reserved for the bundle index";
    }
    return {};
}

std::string BundleWriter::Add(std::string_view authoredPath, AssetKind kind, std::string bytes) {
    if (std::string problem = CheckAssetPath(authoredPath); !problem.empty()) {
        return problem;
    }
    std::string path = ToLowerAscii(authoredPath);
    for (const BundleAsset& asset : _assets) {
        if (asset.path == path) {
            return "asset path \"" + std::string(authoredPath) + "\" is used twice in bundle \"" +
                   _name + "\"";
        }
    }
    _assets.push_back({path, AssetNameOfPath(authoredPath), kind, std::move(bytes)});
    return {};
}

BundleWriteResult BundleWriter::Write() const {
    BundleWriteResult result;
    std::vector<const BundleAsset*> sorted;
    for (const BundleAsset& asset : _assets) {
        sorted.push_back(&asset);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const BundleAsset* a, const BundleAsset* b) { return a->path < b->path; });
    const std::string index = IndexText(_name, sorted);

    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &zipError) : nullptr;
    if (archive == nullptr) {
        result.error = std::string("cannot create the archive: ") + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        if (source != nullptr) {
            zip_source_free(source);
        }
        return result;
    }
    zip_error_fini(&zipError);
    zip_source_keep(source);  // read back after zip_close

    bool added = AddEntry(archive, std::string(kBundleIndexEntry), index, false);
    for (const BundleAsset* asset : sorted) {
        added =
            added && AddEntry(archive, asset->path, asset->bytes, IsCompressedMedia(asset->kind));
    }
    if (!added || zip_close(archive) != 0) {
        result.error =
            std::string("cannot write bundle \"") + _name + "\": " + zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(source);
        return result;
    }
    result.bytes = TakeBytes(source);
    zip_source_free(source);
    if (result.bytes.empty()) {
        result.error = "cannot read back bundle \"" + _name + "\"";
    }
    return result;
}

}  // namespace Content
