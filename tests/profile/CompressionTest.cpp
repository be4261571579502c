/*
 * Sends text through Compress and back, feeds the inflater damaged data, and pins Md5Sum to fixed
 * digests, so a change that would make stored blobs unreadable or their hashes differ shows up
 * here.
 */
#include "ProfileWorld.h"

#include "engine/base/Codec.h"
#include "profile/Compression.h"

namespace {

using testsupport::ProfileWorld;
using CompressionTest = ProfileWorld;

TEST_F(CompressionTest, BlobsInflateBackToTheSameTextFromAnyDeflater) {
    const std::string profileLike = GamePlayer().ToJson();
    for (const std::string& text : {std::string(), std::string("Fahrer Ødegård 車 🚗"), profileLike}) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(Compression::DeCompressString(Compression::Compress(text)), text);
        // Level 0 stores the bytes without compressing them and 9 packs hardest; the reader must
        // not depend on the level that Compress uses.
        for (int level : {0, 1, 9})
            EXPECT_EQ(Compression::DeCompressString(engine::Deflate(engine::AsBytes(text), level)), text);
    }
    // A leading UTF-8 byte order mark is dropped on the way back, so the JSON reader starts at the
    // brace.
    const std::string marked = "\xEF\xBB\xBF{}";
    EXPECT_EQ(Compression::DeCompressString(Compression::Compress(marked)), "{}");
}

TEST_F(CompressionTest, ABlobThatIsNoDeflateDataFails) {
    // Half a stream must throw instead of returning the part that could be inflated.
    std::vector<uint8_t> blob = Compression::Compress(std::string(500, 'a'));
    blob.resize(blob.size() / 2);
    EXPECT_THROW(Compression::DeCompressString(blob), engine::CodecError);
    EXPECT_THROW(Compression::DeCompressString(std::vector<uint8_t>{0xff, 0xff, 0xff}), engine::CodecError);
}

TEST_F(CompressionTest, HashesAreLowercaseMd5OfTheTextAndTheShippedSalt) {
    // Worked out with another MD5 implementation over the text followed by the shipped salt.
    EXPECT_EQ(Compression::Salt().size(), 15u);
    EXPECT_EQ(Compression::Md5Sum(std::string_view()), "58bc17ae0d5c27dabb67edb99cc8072d");
    EXPECT_EQ(Compression::Md5Sum(std::string_view(R"({"SC":1})")), "aed36fa6c0ff34a5936b25f09e09a281");
    EXPECT_EQ(Compression::Md5Sum(std::string_view("Fahrer Ødegård 車")), "0d6d75d95ff491de2651360989f5c039");
    // The overload for bytes leaves the salt out, so empty input gives another digest here than
    // through the text overload above.
    EXPECT_EQ(Compression::Md5Sum(engine::AsBytes("")), "d41d8cd98f00b204e9800998ecf8427e");
}

} // namespace
