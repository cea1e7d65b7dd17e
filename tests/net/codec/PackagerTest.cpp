/*
 * Packs messages through the packager's two layers, compression inside and encryption outside, and
 * unpacks them again, checking sizes, flags and refusals at fixed offsets. Process works in place
 * on one buffer, so a test can pack and then unpack the same object. The remaining tests call the
 * zlib helpers directly and compare them with stock zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/ombpack/CPackager.h"
#include "tests/net/support/Hex.h"

namespace {

// A test key block: 00 01 02 ... (never a deployment key).
std::vector<BYTE> TestKey() {
  std::vector<BYTE> key(128);
  for (int i = 0; i < 128; ++i) key[i] = static_cast<BYTE>(i);
  return key;
}

// Builds a 28-byte head, zero except for the request at offset 4 and the body length at offset 24,
// followed by a body that counts 0 to 250 and starts over.
std::vector<BYTE> PlainMessage(int request, int bodyLength) {
  std::vector<BYTE> m(28 + bodyLength);
  std::memcpy(m.data() + 4, &request, 4);
  std::memcpy(m.data() + 24, &bodyLength, 4);
  for (int i = 0; i < bodyLength; ++i) m[28 + i] = static_cast<BYTE>(i % 251);
  return m;
}

std::vector<BYTE> Bytes(const CBuffer& b) { return {b.GetData(), b.GetData() + b.GetLength()}; }

void Fill(CBuffer& b, const std::vector<BYTE>& bytes) {
  // Append adds to what is held, so old contents have to go first.
  b.Clear();
  b.Append(bytes.data(), static_cast<int>(bytes.size()));
}

// Copies the word out because an offset in a byte buffer need not be aligned for an int32_t. At
// least four bytes must be held from the offset on.
int32_t WordAt(const CBuffer& b, int offset) {
  int32_t v;
  std::memcpy(&v, b.GetData(offset), 4);
  return v;
}

}  // namespace

TEST(CPackager, LayerSizesWithAesAndPlainCompression) {
  const auto key = TestKey();
  struct Case {
    int plain, compressionLayer, aesOutput, packed;
  };
  // Each layer adds 20 bytes, a 16-byte head and a 4-byte length, and AES rounds up to the next
  // multiple of 16. So 28 + 20 = 48, enciphered to 64, and 64 + 20 = 84; likewise 56 gives 76, 80
  // and 100.
  for (const Case c : {Case{28, 48, 64, 84}, Case{30, 50, 64, 84}, Case{56, 76, 80, 100}, Case{7716, 7736, 7744, 7764}}) {
    CPackager packager(key.data(), 128, OMB_ENCRYPT_AES, 0);
    CBuffer b;
    const auto plain = PlainMessage(201001, c.plain - 28);
    Fill(b, plain);
    ASSERT_EQ(packager.Process(b, OMB_MODE_PACK), 1);
    EXPECT_EQ(b.GetLength(), c.packed) << c.plain;
    EXPECT_EQ(static_cast<DWORD>(WordAt(b, 0)), OMB_ENCRYPT_AES);
    EXPECT_EQ(WordAt(b, 4), c.compressionLayer) << c.plain;
    EXPECT_EQ(WordAt(b, 16), c.aesOutput) << c.plain;
    ASSERT_EQ(packager.Process(b, OMB_MODE_UNPACK), 1);
    EXPECT_EQ(Bytes(b), plain) << c.plain;
  }
}

TEST(CPackager, RoundTripsWithEveryLayerSetting) {
  const auto key = TestKey();
  for (DWORD enc : {0u, OMB_ENCRYPT_AES}) {
    // 0x200 sets a compression flag without the zlib bit, so that round trip has to work with an
    // uncompressed layer.
    for (DWORD comp : {0u, OMB_COMPRESS_ZLIB, 0x200u}) {
      for (int body : {0, 1, 4000, 23656, 100000}) {
        CPackager packer(key.data(), 128, enc, comp);
        CBuffer b;
        const auto plain = PlainMessage(211160, body);
        Fill(b, plain);
        ASSERT_EQ(packer.Process(b, OMB_MODE_PACK), 1);
        // The receiver honours what the heads say, whatever its own settings.
        CPackager receiver(key.data(), 128, 0, 0);
        ASSERT_EQ(receiver.Process(b, OMB_MODE_UNPACK), 1) << enc << " " << comp << " " << body;
        EXPECT_EQ(Bytes(b), plain) << enc << " " << comp << " " << body;
      }
    }
  }
}

TEST(CPackager, CompressionFlagsWithoutZlibGiveAPlainLayer) {
  // With encryption off the packager has to work without a key.
  CPackager packager(nullptr, 128, 0, 0x200);
  CBuffer b;
  Fill(b, PlainMessage(1, 2));
  ASSERT_EQ(packager.Process(b, OMB_MODE_PACK), 1);
  // Encryption layer head, length, then the compression layer's head with flags 0.
  EXPECT_EQ(WordAt(b, 20), 0);
  // 28 bytes of head plus 2 of body. The outer layer is plain, so no padding is added and the
  // inner head starts right after the outer 20 bytes.
  EXPECT_EQ(WordAt(b, 24), 30);
}

TEST(CPackager, RefusesMalformedLayers) {
  const auto key = TestKey();
  CPackager packager(key.data(), 128, OMB_ENCRYPT_AES, 0);
  CBuffer good;
  Fill(good, PlainMessage(201001, 0));
  ASSERT_EQ(packager.Process(good, OMB_MODE_PACK), 1);
  const auto packed = Bytes(good);

  // Changes one word in a copy of the packed message, so each of these cases differs from an
  // accepted message in a single field. The packed form is 84 bytes long with 64 enciphered, which
  // makes 65 and 63 wrong by one.
  auto withWord = [&](int offset, int32_t value) {
    auto v = packed;
    std::memcpy(v.data() + offset, &value, 4);
    return v;
  };
  const std::vector<std::vector<BYTE>> refused = {
      withWord(4, 65),                                 // nOrigLen above the enciphered body
      withWord(16, 63),                                // body length does not match the bytes present
      withWord(0, 0x200),                              // encryption head without its bit
      std::vector<BYTE>(packed.begin(), packed.begin() + 10),  // shorter than a layer head
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    CBuffer b;
    Fill(b, refused[i]);
    EXPECT_EQ(packager.Process(b, OMB_MODE_UNPACK), 0) << i;
  }

  // A compression layer whose head names the cipher's flag.
  CBuffer b;
  Fill(b, PlainMessage(1, 0));
  const PACK_LAYER_HEAD head{OMB_ENCRYPT_AES, 28, 0, 0};
  const int32_t len = 28;
  // Prepending runs backwards: the length goes in first so that the head ends up in front of it.
  // Both lengths are correct here, which leaves the flag as the only reason to refuse.
  b.Prepend(&len, 4);
  b.Prepend(&head, sizeof head);
  EXPECT_EQ(packager.CompressLayer(b, OMB_UNPACK), 0);
}

TEST(CPackager, PlainLayerIsAcceptedWhateverItsLengthSays) {
  CPackager packager(nullptr, 128, 0, 0);
  CBuffer b;
  Fill(b, PlainMessage(5, 3));
  // The message is 31 bytes, so neither 999 nor 12345 matches. With flags 0 the layer is stripped
  // without comparing them.
  const PACK_LAYER_HEAD head{0, 999, 0, 0};
  const int32_t len = 12345;
  b.Prepend(&len, 4);
  b.Prepend(&head, sizeof head);
  EXPECT_EQ(packager.EncryptLayer(b, OMB_UNPACK), 1);
  EXPECT_EQ(Bytes(b), PlainMessage(5, 3));
  EXPECT_EQ(packager.Process(b, 3), 0);
  EXPECT_EQ(packager.CompressLayer(b, 0x4), 0);
}

TEST(ZlibDrivers, CompressedStreamIsSyncFlushedAndNotFinished) {
  std::vector<BYTE> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i % 13);
  BYTE* out = nullptr;
  int outLength = 0;
  ASSERT_EQ(OMB_ZlibCompress(data.data(), static_cast<int>(data.size()), &out, &outLength), 1);
  // The helper hands over an array from new[], which the caller has to release.
  std::unique_ptr<BYTE[]> owner(out);
  ASSERT_GE(outLength, 4);
  // A zlib sync flush ends with an empty stored block, whose length fields are these four bytes.
  EXPECT_EQ(nettest::ToHex(out + outLength - 4, 4), "0000ffff");
  // Stock zlib reads it, but finds no end of stream.
  z_stream z{};
  inflateInit(&z);
  // The ten spare bytes rule out a full output buffer as the reason inflate stops. Z_OK instead of
  // Z_STREAM_END then shows that the end marker is absent.
  std::vector<BYTE> back(data.size() + 10);
  z.next_in = out;
  z.avail_in = outLength;
  z.next_out = back.data();
  z.avail_out = back.size();
  EXPECT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
  EXPECT_EQ(z.total_out, data.size());
  inflateEnd(&z);
}

TEST(ZlibDrivers, FinishedStreamDecodesWhole) {
  std::vector<BYTE> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>((i * 31) >> 3);
  uLongf packedLength = compressBound(data.size());
  std::vector<BYTE> packed(packedLength);
  ASSERT_EQ(compress(packed.data(), &packedLength, data.data(), data.size()), Z_OK);
  BYTE* out = nullptr;
  int outLength = 0;
  ASSERT_EQ(OMB_ZlibDecompress(packed.data(), static_cast<int>(packedLength), &out, &outLength), 1);
  std::unique_ptr<BYTE[]> owner(out);
  EXPECT_EQ(std::vector<BYTE>(out, out + outLength), data);
}

TEST(ZlibDrivers, RefusesStreamsThatInflatePastTheCap) {
  // One byte over the cap. Zeros pack very small, so the limit has to act on the inflated size and
  // not on the input size.
  const std::vector<BYTE> zeros(OMB_MAX_INFLATED + 1);
  uLongf packedLength = compressBound(zeros.size());
  std::vector<BYTE> packed(packedLength);
  ASSERT_EQ(compress(packed.data(), &packedLength, zeros.data(), zeros.size()), Z_OK);
  BYTE* out = nullptr;
  int outLength = 0;
  EXPECT_EQ(OMB_ZlibDecompress(packed.data(), static_cast<int>(packedLength), &out, &outLength), 0);
  // After a refusal the output pointer is still null, so the caller has nothing to release.
  EXPECT_EQ(out, nullptr);
  // Garbage yields nothing and fails.
  const BYTE junk[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(OMB_ZlibDecompress(junk, 5, &out, &outLength), 0);
}
