// zlib drivers of the compression layer.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "net/ombpack/CPackager.h"

namespace {

constexpr int kDeflatePiece = 32768;
constexpr int kDeflateWindow = 4096;
constexpr int kInflatePiece = 4096;
constexpr int kInflateWindow = 32768;

// Copies the result into an array-new block that the caller must free with delete[]. An empty
// result returns 0 and leaves the outputs as the callers set them, null and 0.
int Deliver(const std::vector<BYTE>& result, BYTE** out, int* outLength) {
  if (result.empty()) return 0;
  *out = new BYTE[result.size()];
  std::copy(result.begin(), result.end(), *out);
  *outLength = static_cast<int>(result.size());
  return 1;
}

}  // namespace

int OMB_ZlibCompress(const BYTE* in, int length, BYTE** out, int* outLength) {
  if (out == nullptr || outLength == nullptr || in == nullptr || length <= 0) return 0;
  *out = nullptr;
  *outLength = 0;
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
  std::vector<BYTE> result;
  BYTE window[kDeflateWindow];
  bool ok = true;
  // An input of 40000 bytes goes in as two pieces, 32768 and 7232, each flushed on its own.
  for (int at = 0; at < length && ok; at += kDeflatePiece) {
    z.next_in = const_cast<Bytef*>(in + at);
    z.avail_in = static_cast<uInt>(std::min(kDeflatePiece, length - at));
    // Sync-flush each piece and never finish: the peers read exactly this form.
    do {
      z.next_out = window;
      z.avail_out = kDeflateWindow;
      const int rc = deflate(&z, Z_SYNC_FLUSH);
      // Z_BUF_ERROR only says that this call could make no progress, which can happen when the
      // loop repeats after a full window.
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        ok = false;
        break;
      }
      result.insert(result.end(), window, window + (kDeflateWindow - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return ok ? Deliver(result, out, outLength) : 0;
}

int OMB_ZlibDecompress(const BYTE* in, int length, BYTE** out, int* outLength) {
  if (out == nullptr || outLength == nullptr || in == nullptr || length <= 0) return 0;
  *out = nullptr;
  *outLength = 0;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  std::vector<BYTE> result;
  BYTE window[kInflateWindow];
  bool ended = false, ok = true;
  // Data from OMB_ZlibCompress has no end marker, so running out of input is a normal way to
  // finish. A stream that does end stops the loop, and the bytes after it are ignored.
  for (int at = 0; at < length && !ended && ok; at += kInflatePiece) {
    z.next_in = const_cast<Bytef*>(in + at);
    z.avail_in = static_cast<uInt>(std::min(kInflatePiece, length - at));
    for (;;) {
      z.next_out = window;
      z.avail_out = kInflateWindow;
      const int rc = inflate(&z, Z_SYNC_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) break;  // Z_BUF_ERROR: this piece is used up
      // The call that ends a stream still produced output; keep it.
      result.insert(result.end(), window, window + (kInflateWindow - z.avail_out));
      // Tested after every window, so the result can exceed the limit by at most 32768 bytes
      // before it is refused.
      if (result.size() > static_cast<size_t>(OMB_MAX_INFLATED)) {
        ok = false;
        break;
      }
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
      // Room left in the window means inflate has nothing more to give for this piece; a full
      // window may hide further output, so it is called again.
      if (z.avail_out != 0) break;
    }
  }
  inflateEnd(&z);
  return ok ? Deliver(result, out, outLength) : 0;
}
