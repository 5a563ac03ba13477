// Bundle archives: what is written reads back, the same content always gives the same bytes,
// and damaged or hostile archives are refused with a reason instead of crashing.
#include <gtest/gtest.h>
#include <zip.h>

#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleWriter.h"

using namespace Content;

namespace {

// Add returns an empty string on success and a reason otherwise. The four assets are added out of
// path order, use mixed case, include zero bytes, and give a sprite and a text the same name,
// which the tests below rely on.
BundleWriter PosterWriter() {
    BundleWriter writer("posters");
    EXPECT_EQ(writer.Add("Posters/S1/Episode 1.png", AssetKind::Sprite, "\x89PNG-one"), "");
    EXPECT_EQ(writer.Add("Descriptions/S1/Episode 1.txt", AssetKind::Text, "A first day."), "");
    EXPECT_EQ(writer.Add("Builds/Start.json", AssetKind::StoryBuild, R"({"nodes":[]})"), "");
    EXPECT_EQ(writer.Add("Audio/Theme_Calm.wav", AssetKind::AudioClip, std::string(64, '\0')), "");
    return writer;
}

// A failed read is recorded as a test failure but still returns an empty bundle, so the optional
// is never dereferenced without a value.
Bundle Read(const std::string& bytes) {
    BundleReadResult read = Bundle::FromBytes(bytes);
    EXPECT_EQ(read.error, "");
    return read.bundle ? std::move(*read.bundle) : Bundle();
}

}  // namespace

TEST(BundleTest, ReadsBackEveryAssetByLowerCasePathAndByNameKeepingItsCase) {
    BundleWriteResult written = PosterWriter().Write();
    ASSERT_EQ(written.error, "");
    Bundle bundle = Read(written.bytes);

    EXPECT_EQ(bundle.Name(), "posters");
    // Paths come back in lower case and sorted, whatever the case and order they were added in.
    EXPECT_EQ(
        bundle.AssetPaths(),
        (std::vector<std::string>{"audio/theme_calm.wav", "builds/start.json",
                                  "descriptions/s1/episode 1.txt", "posters/s1/episode 1.png"}));
    const BundleAsset* poster = bundle.Find("POSTERS/s1/episode 1.PNG");
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->name, "Episode 1");
    EXPECT_EQ(poster->bytes, "\x89PNG-one");
    // An asset can be asked for by its bare name, by file name with extension or by full path,
    // each without regard to case.
    EXPECT_EQ(bundle.Find("start")->kind, AssetKind::StoryBuild);
    EXPECT_EQ(bundle.Find("Start.JSON")->kind, AssetKind::StoryBuild);
    EXPECT_EQ(bundle.Find("Theme_Calm")->bytes, std::string(64, '\0'));

    // A poster and its description share a name; the kind tells them apart.
    EXPECT_EQ(bundle.Find("episode 1", AssetKind::Text)->bytes, "A first day.");
    EXPECT_EQ(bundle.Find("episode 1", AssetKind::Sprite)->path, "posters/s1/episode 1.png");
    // A matching name of the wrong kind is no match: the search gives null instead of falling back
    // to another kind.
    EXPECT_EQ(bundle.Find("episode 1", AssetKind::Markers), nullptr);
    EXPECT_EQ(bundle.Find("missing"), nullptr);
    ASSERT_EQ(bundle.AssetsOfKind(AssetKind::Sprite).size(), 1u);

    // Releasing drops only the contents. The entries stay, so Find still returns the asset, now
    // with empty bytes, and all four paths remain listed.
    bundle.ReleaseAssetBytes();
    EXPECT_EQ(bundle.Find("start")->bytes, "");
    EXPECT_EQ(bundle.AssetPaths().size(), 4u);
}

// The same four assets are added here in a different order. The archives can only match byte for
// byte if neither the order of the calls nor the moment of writing leaves a trace in them.
TEST(BundleTest, SameContentGivesIdenticalBytesWhateverTheOrderOfAdding) {
    BundleWriter reversed("posters");
    reversed.Add("Audio/Theme_Calm.wav", AssetKind::AudioClip, std::string(64, '\0'));
    reversed.Add("Builds/Start.json", AssetKind::StoryBuild, R"({"nodes":[]})");
    reversed.Add("Descriptions/S1/Episode 1.txt", AssetKind::Text, "A first day.");
    reversed.Add("Posters/S1/Episode 1.png", AssetKind::Sprite, "\x89PNG-one");

    std::string first = PosterWriter().Write().bytes;
    EXPECT_EQ(first, reversed.Write().bytes);

    BundleWriter changed = PosterWriter();
    changed.Add("Descriptions/S1/Episode 2.txt", AssetKind::Text, "x");
    EXPECT_NE(first, changed.Write().bytes);
}

// Besides malformed paths, the list holds a path that differs from an existing asset only in case,
// and the index's own entry name in another case. Both collide because paths are compared in lower
// case. A refused Add must leave the writer as it was, so the count stays at four.
TEST(BundleTest, WriterRefusesPathsThatCannotNameAnAsset) {
    const char* bad[] = {"",
                         "/abs.png",
                         "a//b.png",
                         "a/./b.png",
                         "../up.png",
                         "a\\b.png",
                         "tab\there.png",
                         "dir/",
                         "Posters/S1/EPISODE 1.PNG",
                         ".Bundle-Index.json"};
    for (const char* path : bad) {
        BundleWriter writer = PosterWriter();
        EXPECT_NE(writer.Add(path, AssetKind::Sprite, "x"), "") << path;
        EXPECT_EQ(writer.AssetCount(), 4u) << path;
    }
}

TEST(BundleTest, ReaderRefusesDamagedArchives) {
    std::string good = PosterWriter().Write().bytes;
    std::string flipped = good;
    size_t stored = flipped.find("PNG-one");  // a stored entry: its bytes appear as they are
    ASSERT_NE(stored, std::string::npos);
    // This turns the P into a lower-case p. The entry keeps its length and the archive its
    // structure, so the damage shows only in the contents.
    flipped[stored] ^= 0x20;

    // An archive of the right shape but without an index.
    zip_error_t error;
    // The archive is built in memory: an empty buffer source grows as libzip writes to it.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's reference to the source. This extra reference keeps the
    // source alive so that the finished bytes can be read from it afterwards.
    zip_source_keep(source);
    zip_file_add(archive, "loose.txt", zip_source_buffer(archive, "hi", 2, 0), 0);
    // The archive is written into the source only here, so its size and bytes can be read only
    // after this call.
    zip_close(archive);
    zip_stat_t stat;
    zip_source_open(source);
    zip_source_stat(source, &stat);
    std::string noIndex(stat.size, '\0');
    zip_source_read(source, noIndex.data(), noIndex.size());
    zip_source_close(source);
    // Releases the extra reference taken by zip_source_keep.
    zip_source_free(source);

    // Empty input is expected to fail on the missing index, not as a foreign format. Cutting the
    // archive in half loses the zip directory, which stands at the end, so that case is refused as
    // no archive.
    struct Case {
        const char* what;
        std::string bytes;
        const char* errorMentions;
    } cases[] = {
        {"empty", "", ".bundle-index.json"},
        {"garbage", std::string(300, 'x'), "not a bundle archive"},
        {"truncated", good.substr(0, good.size() / 2), "not a bundle archive"},
        {"flipped byte", flipped, "damaged"},
        {"no index", noIndex, ".bundle-index.json"},
    };
    for (const Case& c : cases) {
        BundleReadResult read = Bundle::FromBytes(c.bytes);
        EXPECT_FALSE(read.bundle.has_value()) << c.what;
        EXPECT_NE(read.error.find(c.errorMentions), std::string::npos)
            << c.what << ": " << read.error;
    }
}

// Works through the archive one byte at a time, each time on a fresh copy of the good bytes, so
// damage never adds up.
TEST(BundleTest, EverySingleByteFlipIsEitherRefusedOrReadsBackUnchangedAssets) {
    std::string good = PosterWriter().Write().bytes;
    Bundle original = Read(good);
    int refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        std::string damaged = good;
        // The mask is not zero, so the byte is certain to change.
        damaged[i] ^= 0x5a;
        BundleReadResult read = Bundle::FromBytes(damaged);
        if (!read.bundle) {
            EXPECT_NE(read.error, "") << i;
            ++refused;
            continue;
        }
        // Bytes outside what the reader checks (timestamps, comments) may change harmlessly;
        // what a damaged archive gives back must never differ from what was written.
        ASSERT_EQ(read.bundle->Assets().size(), original.Assets().size()) << i;
        // The size check above ends the test on a mismatch, so the index is valid in both lists.
        for (size_t a = 0; a < original.Assets().size(); ++a) {
            const BundleAsset& got = read.bundle->Assets()[a];
            const BundleAsset& want = original.Assets()[a];
            EXPECT_TRUE(got.path == want.path && got.name == want.name && got.kind == want.kind &&
                        got.bytes == want.bytes)
                << "byte " << i << " changed " << want.path;
        }
    }
    // Without this the loop would also pass if the reader accepted every damaged archive.
    EXPECT_GT(refused, 0);
}
