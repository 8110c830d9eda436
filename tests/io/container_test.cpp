/*
 * Checks the decoding of an encrypted and compressed container. A test encoder builds the file,
 * Split takes the selector, the announced size and the payload out of its header, and the decoder
 * uses the key stored for that selector. Any failure must return false and leave the output empty,
 * whatever it held before.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/container.h"
#include "support/container_encoder.h"

namespace {

using KESL::Byte;
using KESL::ULong;
using KESL::Q6D::CipherContainerDecoder;
using KESL::Q6D::ContainerDecoder;
using testsupport::ContainerPayload;

// Key material made here; the engine holds none of its own.
std::string TestKey(char seed)
{
    std::string k(CipherContainerDecoder::kKeySize, '\0');
    // The same steps from another seed change every byte, so keys of different seeds never share
    // one at the same place.
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>(seed + 7 * i);
    return k;
}

// The name holds bytes above 0x7F, so the round trip also covers text that is not ASCII.
const std::string kXml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<kesl object=\"data\" version=\"1.4\">"
                         "<Root type=\"Objective\" name=\"\xC7\xE0\xE4\xE0\xF7\xE0\"/></kesl>\n";
// Eight bytes, none of them zero: a string built from a literal would end at the first zero.
const std::string kIv = "\x01\x23\x45\x67\x89\xAB\xCD\xEF";

struct Header {
    Byte selector;
    ULong unpacked;
    std::string payload;
};

ULong Le(const std::string& s, std::size_t at)
{
    ULong v = 0;
    // The lowest byte comes first in the file, so the loop starts at the highest: 05 12 00 00
    // gives 0x1205. Without the unsigned cast, a byte from 0x80 up would be sign-extended and
    // spoil the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// What the job's reader takes from a container file.
Header Split(const std::string& file)
{
    // The selector is the single byte at 4, the unpacked size stands at 8, the payload length at
    // 12 and the payload from 16 on. The file must have at least 16 bytes, or substr throws.
    return {static_cast<Byte>(file[4]), Le(file, 8), file.substr(16, Le(file, 12))};
}

TEST(ContainerDecoder, DecodesWhatTheEncoderWrote)
{
    const std::string file = testsupport::ContainerFile(0x1205, static_cast<std::uint32_t>(kXml.size()),
                                                        ContainerPayload(TestKey('a'), kIv, kXml));
    ASSERT_EQ(file.substr(0, 4), "q6d-");
    const Header h = Split(file);
    // Of 0x1205 only the low byte selects the key.
    EXPECT_EQ(h.selector, 5);

    const Ptr<CipherContainerDecoder> decoder(new CipherContainerDecoder(5, TestKey('a')));
    std::string out = "stale";
    ASSERT_TRUE(decoder->Decode(h.selector, h.payload, h.unpacked, out));
    EXPECT_EQ(out, kXml);

    // Without a key, or with keys for other selectors only, nothing opens.
    const Ptr<ContainerDecoder> none(new ContainerDecoder);
    EXPECT_FALSE(none->Decode(h.selector, h.payload, h.unpacked, out));
    EXPECT_TRUE(out.empty());
    const Ptr<CipherContainerDecoder> fresh(new CipherContainerDecoder);
    EXPECT_FALSE(fresh->Decode(h.selector, h.payload, h.unpacked, out));
    EXPECT_TRUE(fresh->SetKey(4, TestKey('a')));
    EXPECT_FALSE(fresh->Decode(h.selector, h.payload, h.unpacked, out));
    EXPECT_TRUE(fresh->SetKey(5, TestKey('a')));
    EXPECT_TRUE(fresh->Decode(h.selector, h.payload, h.unpacked, out));
    // A key of the wrong length is no key.
    EXPECT_FALSE(fresh->SetKey(5, TestKey('a').substr(1)));
    // The refused key also removed the one set before, so selector 5 is empty again.
    EXPECT_FALSE(fresh->HasKey(5));
    EXPECT_FALSE(fresh->Decode(h.selector, h.payload, h.unpacked, out));
}

TEST(ContainerDecoder, RefusesDamagedContainers)
{
    const std::string key = TestKey('k');
    const std::string good = ContainerPayload(key, kIv, kXml);
    const ULong size = static_cast<ULong>(kXml.size());
    // Flips a single bit in a copy, so each case starts from the intact payload.
    auto flip = [&](std::size_t at) {
        std::string p = good;
        p[at] = static_cast<char>(p[at] ^ 0x10);
        return p;
    };
    struct Case {
        const char* what;
        std::string key;
        std::string payload;
        ULong unpacked;
    } cases[] = {
        {"wrong key", TestKey('x'), good, size},
        {"cut by one byte", key, good.substr(0, good.size() - 1), size},
        {"cut by one block", key, good.substr(0, good.size() - 8), size},
        {"IV only", key, good.substr(0, 8), size},
        {"empty", key, "", size},
        {"byte changed in the IV", key, flip(2), size},
        {"byte changed inside", key, flip(good.size() / 2), size},
        {"byte changed in the last block", key, flip(good.size() - 3), size},
        {"inflates to more than announced", key, good, size - 1},
        {"inflates to fewer than announced", key, good, size + 1},
        {"announced above the limit", key, good, CipherContainerDecoder::kMaxUnpackedSize + 1},
        {"announced 4294967295", key, good, 4294967295u},
    };
    for (const Case& c : cases) {
        const Ptr<CipherContainerDecoder> decoder(new CipherContainerDecoder(0, c.key));
        std::string out;
        EXPECT_FALSE(decoder->Decode(0, c.payload, c.unpacked, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    const Ptr<CipherContainerDecoder> decoder(new CipherContainerDecoder(0, key));
    std::string out;
    // The untouched payload opens with the same key and size, so the refusals above come from the
    // changes alone.
    EXPECT_TRUE(decoder->Decode(0, good, size, out));
}

}  // namespace
