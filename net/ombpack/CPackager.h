// The packager wraps a plain message in a compression layer and then an encryption layer,
// each with a head saying how its body was made, so the receiver can undo them whatever
// its own settings are. Layer: PACK_LAYER_HEAD, 32-bit body length, body.
#pragma once

#include "net/ombpack/CBuffer.h"
#include "net/ombpack/SocketRecords.h"

// Flag words of the layers; bits 1 and 2 say the direction inside a transform call.
constexpr DWORD OMB_PACK = 0x1;
constexpr DWORD OMB_UNPACK = 0x2;
constexpr DWORD OMB_ENCRYPT_AES = 0x100;
constexpr DWORD OMB_COMPRESS_ZLIB = 0x400;

// Modes of CPackager::Process.
constexpr int OMB_MODE_PACK = 1;
constexpr int OMB_MODE_UNPACK = 2;

// Largest message the inflate driver produces: far above the largest body of the protocol
// (23,656 bytes), low enough that a hostile stream cannot exhaust memory.
constexpr int OMB_MAX_INFLATED = 1 << 20;

// zlib drivers. On success *out is a new[] block (freed with delete[]) of *outLength > 0
// bytes and the result is 1; an empty or failed result gives 0 and no block.
// The deflate stream is sync-flushed and never finished, as the peers expect; the inflate
// driver keeps everything up to the end of a stream and fails past OMB_MAX_INFLATED bytes.
int OMB_ZlibCompress(const BYTE* in, int length, BYTE** out, int* outLength);
int OMB_ZlibDecompress(const BYTE* in, int length, BYTE** out, int* outLength);

class CCompresser {
 public:
  virtual ~CCompresser() = default;
  // Without OMB_COMPRESS_ZLIB in `flags`: 0. With OMB_PACK compresses, with OMB_UNPACK
  // decompresses (see the drivers for *out); neither: 0.
  int Process(const BYTE* in, int length, BYTE** out, int* outLength, DWORD flags);
};

class CEncrypter {
 public:
  virtual ~CEncrypter() = default;
  // AES-128/192/256 ECB with `keyBits` of `key` (the system passes 128). Without
  // OMB_ENCRYPT_AES, or without a direction bit, or with an unusable key: 0, nothing touched.
  // Otherwise *outLength = length - length % 16 + 16 and, when `out` is not null, the
  // output is written (zero-padded; see CRijndael). Returns 1. Any thread.
  static int Crypt(const BYTE* key, int keyBits, const BYTE* in, int length, BYTE* out, int* outLength, DWORD flags);
};

class CPackager {
 public:
  // `key` is not copied: it must outlive the packager. `keyBits` is read as bits.
  CPackager(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);
  virtual ~CPackager() = default;

  // OMB_MODE_PACK: compression layer then encryption layer, in place. OMB_MODE_UNPACK:
  // the reverse. Returns 1 when both layers succeed; a failed unpack leaves the buffer
  // in an unspecified state. Other modes: 0.
  virtual int Process(CBuffer& buffer, int mode);
  virtual int Init(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);
  // One layer in the direction OMB_PACK or OMB_UNPACK; other directions return 0.
  virtual int CompressLayer(CBuffer& buffer, DWORD direction);
  virtual int EncryptLayer(CBuffer& buffer, DWORD direction);

 private:
  const BYTE* m_pKey = nullptr;
  int m_nKeyBits = 0;
  DWORD m_dwEncryptFlags = 0;
  DWORD m_dwCompressFlags = 0;
  CCompresser m_compresser;
  CEncrypter m_encrypter;
};
