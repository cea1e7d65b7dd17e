/*
 * Packs and unpacks messages in place in a CBuffer, as two nested layers. Packing compresses first
 * and then encrypts; unpacking removes the layers in the opposite order. Each layer starts with a
 * head whose flag word tells the receiver how to undo it, and a zero flag word marks a body stored
 * as it is. CPackager handles the layers, while CCompresser and CEncrypter transform the bodies.
 */
#include "net/ombpack/CPackager.h"

#include <cstring>
#include <memory>

#include "net/ombpack/CRijndael.h"

namespace {

constexpr int kLayerPrefix = static_cast<int>(sizeof(PACK_LAYER_HEAD)) + 4;

// Puts {flags, origLen, 0, 0} and the body length in front of the buffer's bytes.
void PrependLayer(CBuffer& buffer, DWORD flags, int origLen, int bodyLen) {
  BYTE prefix[kLayerPrefix] = {};
  PACK_LAYER_HEAD head{flags, origLen, 0, 0};
  std::memcpy(prefix, &head, sizeof head);
  // Head and length are copied as they lie in memory, so both ends must agree on structure layout
  // and byte order.
  std::memcpy(prefix + sizeof head, &bodyLen, 4);
  buffer.Prepend(prefix, kLayerPrefix);
}

// Replaces the buffer's bytes with a layer around `body`.
void SetLayer(CBuffer& buffer, DWORD flags, int origLen, const BYTE* body, int bodyLen) {
  buffer.Clear();
  buffer.Append(body, bodyLen);
  PrependLayer(buffer, flags, origLen, bodyLen);
}

// Takes the layer prefix off the front; false when the buffer is shorter than it.
bool TakeLayer(CBuffer& buffer, PACK_LAYER_HEAD& head, int& bodyLen) {
  // Checked before anything is read, so a short buffer is left unchanged. On success both reads
  // remove their bytes and the body moves to the front.
  if (buffer.GetLength() < kLayerPrefix) return false;
  buffer.Read(&head, sizeof head);
  buffer.Read(&bodyLen, 4);
  return true;
}

}  // namespace

int CCompresser::Process(const BYTE* in, int length, BYTE** out, int* outLength, DWORD flags) {
  if ((flags & OMB_COMPRESS_ZLIB) == 0) return 0;
  // The direction bits are tested in order, so OMB_PACK wins if both are set.
  if (flags & OMB_PACK) return OMB_ZlibCompress(in, length, out, outLength);
  if (flags & OMB_UNPACK) return OMB_ZlibDecompress(in, length, out, outLength);
  return 0;
}

int CEncrypter::Crypt(const BYTE* key, int keyBits, const BYTE* in, int length, BYTE* out, int* outLength,
                      DWORD flags) {
  if ((flags & OMB_ENCRYPT_AES) == 0 || (flags & (OMB_PACK | OMB_UNPACK)) == 0) return 0;
  CRijndael cipher;
  // An unusable key returns before `out` and `outLength` are touched.
  if (!cipher.MakeKey(key, keyBits)) return 0;
  if (flags & OMB_PACK) cipher.EncryptData(in, length, out, outLength);
  else cipher.DecryptData(in, length, out, outLength);
  return 1;
}

CPackager::CPackager(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags)
    : m_pKey(key), m_nKeyBits(keyBits), m_dwEncryptFlags(encryptFlags), m_dwCompressFlags(compressFlags) {}

int CPackager::Init(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
  m_pKey = key;
  m_nKeyBits = keyBits;
  m_dwEncryptFlags = encryptFlags;
  m_dwCompressFlags = compressFlags;
  return 1;
}

int CPackager::Process(CBuffer& buffer, int mode) {
  // The second layer runs only if the first succeeded.
  if (mode == OMB_MODE_PACK) return CompressLayer(buffer, OMB_PACK) && EncryptLayer(buffer, OMB_PACK) ? 1 : 0;
  if (mode == OMB_MODE_UNPACK) return EncryptLayer(buffer, OMB_UNPACK) && CompressLayer(buffer, OMB_UNPACK) ? 1 : 0;
  return 0;
}

int CPackager::CompressLayer(CBuffer& buffer, DWORD direction) {
  if (direction & OMB_PACK) {
    const int length = buffer.GetLength();
    if (m_dwCompressFlags & OMB_COMPRESS_ZLIB) {
      BYTE* packed = nullptr;
      int packedLen = 0;
      if (m_compresser.Process(buffer.GetData(), length, &packed, &packedLen, m_dwCompressFlags | OMB_PACK)) {
        // Takes ownership of the new[] block before the buffer is changed, so it is freed on every
        // way out.
        std::unique_ptr<BYTE[]> owner(packed);
        SetLayer(buffer, m_dwCompressFlags, length, packed, packedLen);
        return 1;
      }
    }
    PrependLayer(buffer, 0, length, length);  // a plain layer; packing never fails
    return 1;
  }
  if (direction & OMB_UNPACK) {
    PACK_LAYER_HEAD head{};
    int bodyLen = 0;
    if (!TakeLayer(buffer, head, bodyLen)) return 0;
    // The decision rests on the received flag word, not on this packager's own settings, so a peer
    // may send plain layers even when compression is configured here.
    if (head.dwFlags == 0) return 1;  // plain: the rest is the message, whatever its length says
    if (bodyLen != buffer.GetLength()) return 0;
    BYTE* plain = nullptr;
    int plainLen = 0;
    if (!m_compresser.Process(buffer.GetData(), bodyLen, &plain, &plainLen, head.dwFlags | OMB_UNPACK)) return 0;
    std::unique_ptr<BYTE[]> owner(plain);
    buffer.Clear();
    buffer.Append(plain, plainLen);
    return 1;
  }
  return 0;
}

int CPackager::EncryptLayer(CBuffer& buffer, DWORD direction) {
  if (direction & OMB_PACK) {
    const int length = buffer.GetLength();
    if (m_dwEncryptFlags == 0) {
      PrependLayer(buffer, 0, length, length);
      return 1;
    }
    int outLen = 0;
    // The first call passes no output and only asks for the size; the second fills a block of that
    // size. A 20-byte message needs 20 - 4 + 16 = 32 bytes, and one of 16 bytes also needs 32.
    if (!CEncrypter::Crypt(m_pKey, m_nKeyBits, buffer.GetData(), length, nullptr, &outLen, m_dwEncryptFlags | OMB_PACK)) {
      // No usable cipher: an empty body under the flag word, which no receiver accepts.
      SetLayer(buffer, m_dwEncryptFlags, length, nullptr, 0);
      return 1;
    }
    std::unique_ptr<BYTE[]> sealed(new BYTE[outLen]);
    CEncrypter::Crypt(m_pKey, m_nKeyBits, buffer.GetData(), length, sealed.get(), &outLen, m_dwEncryptFlags | OMB_PACK);
    SetLayer(buffer, m_dwEncryptFlags, length, sealed.get(), outLen);
    return 1;
  }
  if (direction & OMB_UNPACK) {
    PACK_LAYER_HEAD head{};
    int bodyLen = 0;
    if (!TakeLayer(buffer, head, bodyLen)) return 0;
    if (head.dwFlags == 0) return 1;
    // The body must fill the rest of the buffer exactly. nOrigLen comes from the peer and decides
    // how many decrypted bytes are kept, so it must lie between 0 and the body length.
    if (bodyLen != buffer.GetLength() || head.nOrigLen < 0 || head.nOrigLen > bodyLen) return 0;
    int outLen = 0;
    if (!CEncrypter::Crypt(m_pKey, m_nKeyBits, buffer.GetData(), bodyLen, nullptr, &outLen, head.dwFlags | OMB_UNPACK) ||
        outLen == 0)
      return 0;
    std::unique_ptr<BYTE[]> plain(new BYTE[outLen]);
    CEncrypter::Crypt(m_pKey, m_nKeyBits, buffer.GetData(), bodyLen, plain.get(), &outLen, head.dwFlags | OMB_UNPACK);
    buffer.Clear();
    // Drops the cipher's padding: of a 32-byte body with an original length of 20, the first 20
    // decrypted bytes remain, and these are the compression layer with its own head.
    buffer.Append(plain.get(), head.nOrigLen);
    return 1;
  }
  return 0;
}
