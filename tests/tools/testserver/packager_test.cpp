/*
 * Checks the two layers that Packager puts round a plain message, and the length check of
 * DecodePlain. Pack wraps the message in an inner layer, compressed on request, and that in an
 * outer layer enciphered with AES; Unpack goes the other way. Decipher and Encipher handle the
 * outer layer by hand, so that the tests can look at the inner one or put a wrong one in its
 * place. Both sides use the same test key, without which nothing would unpack.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/tools/testserver/support/TestKeys.h"
#include "tools/testserver/Packager.h"
#include "tools/testserver/PlainMessage.h"
#include "tools/testserver/WireRecords.h"

namespace testserver {
namespace {

using testing::TestKey;

// A layer starts with a head of 16 bytes and the length of its body. In the head, the word at 0
// holds the flags and the word at 4 the number of bytes that count once the layer is opened.
constexpr size_t kLayer = sizeof(PACK_LAYER_HEAD) + 4;

// A message packed with the test key.
Bytes Packed(const Bytes& plain, bool compress = false) { return Packager(TestKey()).Pack(plain, compress); }

// Opens the outer layer without any checks. The input must hold at least kLayer bytes, or the size
// below wraps round; the last resize cuts off the padding.
Bytes Decipher(const Bytes& packed) {
  Bytes inner(packed.size() - kLayer);
  AesEcb(TestKey()).Decrypt(packed.data() + kLayer, inner.size(), inner.data());
  inner.resize(GetInt(packed.data() + 4));
  return inner;
}

// An AES layer around the given inner layer bytes.
Bytes Encipher(const Bytes& inner) {
  Bytes padded = inner;
  // Fills up to the next multiple of 16 and adds a whole block when the size is one already: 48
  // becomes 64, and so does 50. The head keeps the size before padding, the length word the size
  // after it.
  padded.resize(inner.size() - inner.size() % 16 + 16, 0);
  Bytes out;
  PACK_LAYER_HEAD head{kFlagAes, static_cast<int32_t>(inner.size()), {}};
  PutBytes(out, &head, sizeof head);
  PutInt(out, static_cast<int32_t>(padded.size()));
  const size_t at = out.size();
  out.resize(at + padded.size());
  AesEcb(TestKey()).Encrypt(padded.data(), padded.size(), out.data() + at);
  return out;
}

TEST(Packager, SizesOfTheLayersFollowTheBlockRule) {
  // For a body of 28 the plain message has 56 bytes and the inner layer 76; padded to 80 and with
  // the outer 20 bytes that gives 100.
  struct Case {
    size_t body;
    size_t packed;
  } const kCases[] = {
      {0, 84},      // plain 28, layer 48: a multiple of 16 still takes one block more
      {2, 84},      // plain 30, layer 50
      {28, 100},    // the version reply
      {108, 180},   // a throw
      {244, 324},   // the long enter request
      {1096, 1172}, // the enter reply
  };
  for (const auto& c : kCases) {
    const Bytes plain = EncodePlain(7, Bytes(c.body, 0x5A));
    const Bytes packed = Packed(plain);
    EXPECT_EQ(packed.size(), c.packed) << "body " << c.body;
    std::string error;
    EXPECT_EQ(Packager(TestKey()).Unpack(packed, &error), plain) << "body " << c.body << ": " << error;
  }
}

TEST(Packager, CompressedLayerIsSyncFlushedAndNeverFinished) {
  Bytes body(3000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i % 7);
  const Bytes plain = EncodePlain(211040, body);
  const Bytes packed = Packed(plain, true);
  const Bytes inner = Decipher(packed);
  ASSERT_EQ(GetInt(inner.data()), static_cast<int32_t>(kFlagZlib));
  EXPECT_EQ(GetInt(inner.data() + 4), static_cast<int32_t>(plain.size()));
  ASSERT_EQ(GetInt(inner.data() + 16), static_cast<int32_t>(inner.size() - kLayer));

  // Inflated the way the client does, the stream gives everything without ever ending.
  z_stream z{};
  ASSERT_EQ(inflateInit(&z), Z_OK);
  // The spare 100 bytes keep a full buffer from being the reason inflate stops. Z_OK then means
  // that the input is used up without an end mark; a finished stream would give Z_STREAM_END.
  Bytes out(plain.size() + 100);
  z.next_in = const_cast<Bytef*>(inner.data() + kLayer);
  z.avail_in = static_cast<uInt>(inner.size() - kLayer);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(out, plain);

  std::string error;
  EXPECT_EQ(Packager(TestKey()).Unpack(packed, &error), plain) << error;
}

TEST(Packager, AcceptsPlainLayersAsTheClientDoes) {
  const Bytes plain = EncodePlain(201001, {});
  Bytes inner;
  PACK_LAYER_HEAD head{0, static_cast<int32_t>(plain.size()), {}};
  PutBytes(inner, &head, sizeof head);
  PutInt(inner, 999);  // not compared when the flags are 0
  PutBytes(inner, plain.data(), plain.size());
  Bytes outer;
  // The same head serves again, though it says 28 and the outer body has 48 bytes: with flags 0
  // this size is not used either.
  PutBytes(outer, &head, sizeof head);
  PutInt(outer, -5);
  PutBytes(outer, inner.data(), inner.size());
  std::string error;
  EXPECT_EQ(Packager(TestKey()).Unpack(outer, &error), plain) << error;
  EXPECT_EQ(Packager(TestKey()).Unpack(Encipher(inner), &error), plain) << error;
}

TEST(Packager, RefusesLayersThatDoNotMatchTheirBytes) {
  const Bytes plain = EncodePlain(201001, {});
  const Bytes good = Packed(plain);
  Bytes innerPlain;
  PACK_LAYER_HEAD plainHead{0, static_cast<int32_t>(plain.size()), {}};
  PutBytes(innerPlain, &plainHead, sizeof plainHead);
  PutInt(innerPlain, static_cast<int32_t>(plain.size()));
  PutBytes(innerPlain, plain.data(), plain.size());

  auto withWord = [](Bytes b, size_t offset, int32_t value) {
    SetInt(b, offset, value);
    return b;
  };
  auto innerWith = [&](size_t offset, int32_t value) { return Encipher(withWord(innerPlain, offset, value)); };
  // These bytes pass with flags 0. With the zlib flag set, the same plain bytes are taken for a
  // compressed stream and must fail.
  Bytes garbageZlib = withWord(innerPlain, 0, static_cast<int32_t>(kFlagZlib));

  // Each case changes one thing in a layer that is otherwise good. The outer body has 64 bytes, so
  // 48 is a wrong length and 65 is one byte more than there is to keep.
  struct Case {
    const char* what;
    Bytes packed;
  } const kCases[] = {
      {"outer body length differs", withWord(good, 16, 48)},
      {"outer flags without AES", withWord(good, 0, 0x200)},
      {"outer keeps more than its body", withWord(good, 4, 65)},
      {"outer shorter than its head", Bytes(good.begin(), good.begin() + 12)},
      {"inner flags without zlib", innerWith(0, static_cast<int32_t>(kFlagAes))},
      {"inner body length differs", Encipher(withWord(garbageZlib, 16, 3))},
      {"inner zlib stream is not zlib", Encipher(garbageZlib)},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(Packager(TestKey()).Unpack(c.packed, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PlainMessage, RefusesABodyLengthThatDoesNotFit) {
  std::string error;
  Bytes message = EncodePlain(201308, Bytes(40, 0));
  EXPECT_TRUE(DecodePlain(message, &error));
  // The word at 24 is the body length, and 40 bytes follow the head: 41 is one too many. The last
  // case, 27 bytes, is one short of the head alone.
  SetInt(message, 24, 41);
  EXPECT_FALSE(DecodePlain(message, &error));
  SetInt(message, 24, -1);
  EXPECT_FALSE(DecodePlain(message, &error));
  EXPECT_FALSE(DecodePlain(Bytes(27, 0), &error));
}

}  // namespace
}  // namespace testserver
