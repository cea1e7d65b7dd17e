/*
 * Wraps a plain message in two nested layers and takes it apart again. Packing deflates the
 * message if asked, frames it as the inner layer, pads and enciphers that layer, and frames the
 * result as the outer one. Unpacking runs the other way and checks lengths and flags before it
 * undoes a transform. The outer nOrigLen links the two directions: it holds the inner layer's
 * length before padding, to which Unpack cuts the deciphered bytes.
 */
#include "tools/testserver/Packager.h"

#include <zlib.h>

#include "tools/testserver/WireRecords.h"

namespace testserver {
namespace {

constexpr size_t kLayerFixed = sizeof(PACK_LAYER_HEAD) + 4;

// `origLen` is the body's length before its transform, while the length word counts the bytes that
// really follow.
Bytes Layer(uint32_t flags, size_t origLen, const Bytes& body) {
  PACK_LAYER_HEAD head;
  head.dwFlags = flags;
  head.nOrigLen = static_cast<int32_t>(origLen);
  Bytes out;
  out.reserve(kLayerFixed + body.size());
  PutBytes(out, &head, sizeof head);
  PutInt(out, static_cast<int32_t>(body.size()));
  PutBytes(out, body.data(), body.size());
  return out;
}

std::optional<Bytes> Deflate(const Bytes& in) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return std::nullopt;
  // The bound is meant for a stream deflated in one finishing call; the extra 64 bytes leave room
  // for the marker of the sync flush.
  Bytes out(deflateBound(&z, in.size()) + 64);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_SYNC_FLUSH);
  // Output space left over shows that the flush is complete, as zlib may hold bytes back when the
  // buffer is full.
  const bool whole = rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  out.resize(z.total_out);
  deflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

std::optional<Bytes> Inflate(const uint8_t* in, size_t n) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(n);
  Bytes out;
  uint8_t window[32768];
  int rc = Z_OK;
  // A full window can mean that more output waits even with no input left. A message of 100,000
  // bytes takes three passes of 32,768 and one of 1,696.
  do {
    z.next_out = window;
    z.avail_out = sizeof window;
    rc = inflate(&z, Z_SYNC_FLUSH);
    // Z_BUF_ERROR only says that no progress was possible, for instance after output that exactly
    // filled the window; it ends the loop without failing.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
    out.insert(out.end(), window, window + (sizeof window - z.avail_out));
    // Checked after each window, so the output passes the limit by one window at most. The error
    // code only serves to fail the test after the loop.
    if (out.size() > Packager::kMaxPlain) {
      rc = Z_MEM_ERROR;
      break;
    }
  } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
  inflateEnd(&z);
  if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || out.empty()) return std::nullopt;
  return out;
}

// Reads a layer's head; false with `error` set when it is cut short.
bool ReadLayer(const Bytes& in, PACK_LAYER_HEAD* head, int32_t* bodyLen, std::string* error) {
  // Callers subtract kLayerFixed from the size afterwards, which cannot wrap once this has passed.
  if (in.size() < kLayerFixed) {
    *error = "layer shorter than its head";
    return false;
  }
  std::memcpy(head, in.data(), sizeof *head);
  *bodyLen = GetInt(in.data() + sizeof *head);
  return true;
}

}  // namespace

Bytes Packager::Pack(const Bytes& plain, bool compress) const {
  Bytes inner;
  if (compress) {
    if (auto z = Deflate(plain)) inner = Layer(kFlagZlib, plain.size(), *z);
  }
  // Also reached when deflating failed: the message then goes out uncompressed, with flags 0.
  if (inner.empty()) inner = Layer(0, plain.size(), plain);

  // Zero-padded to whole blocks, always one block more than the whole blocks of L; when L is
  // a multiple of 16 that last block carries nothing and stays zero.
  const size_t length = inner.size();
  // A length of 20 gives cipherLen 32 and dataBlocks 32; a length of 32 gives 48 and 32.
  const size_t cipherLen = length - length % AesEcb::kBlock + AesEcb::kBlock;
  const size_t dataBlocks = (length + AesEcb::kBlock - 1) / AesEcb::kBlock * AesEcb::kBlock;
  Bytes padded = std::move(inner);
  padded.resize(cipherLen, 0);
  Bytes cipher(cipherLen, 0);
  m_aes.Encrypt(padded.data(), dataBlocks, cipher.data());
  return Layer(kFlagAes, length, cipher);
}

std::optional<Bytes> Packager::Unpack(const Bytes& packed, std::string* error) const {
  PACK_LAYER_HEAD head;
  int32_t bodyLen = 0;
  if (!ReadLayer(packed, &head, &bodyLen, error)) return std::nullopt;
  const size_t present = packed.size() - kLayerFixed;
  Bytes inner;
  if (head.dwFlags == 0) {
    inner.assign(packed.begin() + kLayerFixed, packed.end());
  } else {
    // The sign is tested first, since the cast would turn a negative length into a huge one.
    if (bodyLen < 0 || static_cast<size_t>(bodyLen) != present) {
      *error = "encryption layer body length " + std::to_string(bodyLen) + " differs from " +
               std::to_string(present) + " bytes present";
      return std::nullopt;
    }
    if ((head.dwFlags & kFlagAes) == 0) {
      *error = "encryption layer without the AES flag";
      return std::nullopt;
    }
    if (head.nOrigLen < 0 || head.nOrigLen > bodyLen) {
      *error = "encryption layer keeps " + std::to_string(head.nOrigLen) + " of " +
               std::to_string(bodyLen) + " bytes";
      return std::nullopt;
    }
    // A partial last block is deciphered as if zero-padded, as the client does.
    const size_t blocks = (present + AesEcb::kBlock - 1) / AesEcb::kBlock * AesEcb::kBlock;
    Bytes cipher(blocks, 0);
    std::memcpy(cipher.data(), packed.data() + kLayerFixed, present);
    inner.assign(blocks, 0);
    if (!m_aes.Decrypt(cipher.data(), blocks, inner.data())) {
      *error = "cipher failed";
      return std::nullopt;
    }
    // Drops the padding. This can only shrink the buffer, because nOrigLen was checked against
    // bodyLen and `blocks` is no smaller than that.
    inner.resize(head.nOrigLen);
  }

  // From here `head` and `bodyLen` describe the inner layer.
  if (!ReadLayer(inner, &head, &bodyLen, error)) return std::nullopt;
  if (head.dwFlags == 0) return Bytes(inner.begin() + kLayerFixed, inner.end());
  const size_t innerPresent = inner.size() - kLayerFixed;
  if (bodyLen < 0 || static_cast<size_t>(bodyLen) != innerPresent) {
    *error = "compression layer body length " + std::to_string(bodyLen) + " differs from " +
             std::to_string(innerPresent) + " bytes present";
    return std::nullopt;
  }
  if ((head.dwFlags & kFlagZlib) == 0) {
    *error = "compression layer without the zlib flag";
    return std::nullopt;
  }
  auto plain = Inflate(inner.data() + kLayerFixed, innerPresent);
  if (!plain) *error = "zlib stream yields nothing";
  return plain;
}

}  // namespace testserver
