// Feeds arbitrary text to both manifest forms: the text manifest beside every bundle (where the
// version is read from) and the dependency manifest of the main manifest bundle (JSON). Neither
// may crash; a version text is one trimmed line without a colon; a dependency manifest that is
// accepted writes back to a text that reads as the same manifest, and its dependency walks end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/bundles/BundleManifest.h"
#include "platform/services/BundleCache.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void CheckTextManifest(std::string_view text) {
    (void)Content::BundleManifest::IsManifestText(text);
    const std::string version = Content::BundleManifest::VersionText(text);
    Require(version.find(':') == std::string::npos && version.find('\n') == std::string::npos);
    Require(version.empty() || (!IsBlank(version.front()) && !IsBlank(version.back())));
    Require(Platform::Hash128::Compute(version).IsValid() == !version.empty());
}

// A manifest written for these bytes gives back its own hash as the version.
void CheckWrittenManifest(std::string_view bytes) {
    const Content::BundleManifest manifest = Content::BundleManifest::ForBundle(bytes);
    const std::string text = manifest.ToText();
    Require(Content::BundleManifest::IsManifestText(text));
    Require(Content::BundleManifest::VersionText(text) == manifest.hash);
}

void CheckDependencyManifest(std::string_view text) {
    std::string error;
    const auto manifest = Content::AssetBundleManifest::FromJson(text, error);
    if (!manifest) {
        Require(!error.empty());
        return;
    }
    const auto again = Content::AssetBundleManifest::FromJson(manifest->ToJson(), error);
    Require(again.has_value() && *again == *manifest);
    for (const std::string& bundle : manifest->GetAllAssetBundles()) {
        for (const std::string& dependency : manifest->GetAllDependencies(bundle)) {
            Require(dependency != bundle);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckTextManifest(text);
    CheckWrittenManifest(text);
    CheckDependencyManifest(text);
    return 0;
}
