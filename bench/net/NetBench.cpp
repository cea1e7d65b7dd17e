// Speed of the codec: pack + frame + unpack of typical messages, the AES cipher against
// the system crypto library on the same buffer, and the frame CRC.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "net/ombpack/CCrc32.h"
#include "net/ombpack/CPackager.h"
#include "net/ombpack/CRijndael.h"
#include "net/ombpack/ombpack.h"

namespace {

// The bytes 0 to 127 in order. EVP_aes_128_ecb reads only the first 16 of them.
std::vector<BYTE> Key() {
  std::vector<BYTE> key(128);
  for (int i = 0; i < 128; ++i) key[i] = static_cast<BYTE>(i);
  return key;
}

// The sender's and receiver's work for one message: layers, chunks, frames with CRC,
// then CRC checks, joining and unpacking.
void PackFrameUnpack(benchmark::State& state) {
  const auto key = Key();
  const int bodyLength = static_cast<int>(state.range(0));
  std::vector<BYTE> body(bodyLength);
  for (int i = 0; i < bodyLength; ++i) body[i] = static_cast<BYTE>(i * 31);
  for (auto _ : state) {
    // The message is rebuilt in every pass because Process packs it in place and OMB_ComposeChunks
    // then reads the packed bytes from the same buffer.
    CBuffer message;
    REQUEST_HEAD head{};
    head.nRequest = 211160;
    message.Append(&head, sizeof head);
    message.Append(&bodyLength, 4);
    message.Append(body.data(), bodyLength);
    CPackager packer(key.data(), 128, OMB_ENCRYPT_AES, 0);
    packer.Process(message, OMB_MODE_PACK);
    CBuffer pieces;
    OMB_ComposeChunks(message, OMB_MAX_CHUNK, pieces);
    // Frame each piece, check it, and join it as the receiver does.
    CBuffer joined;
    SOCKET_CONTEXT context{};
    // The buffer handed to OMB_UnpackMessage starts with a SOCKET_CONTEXT, followed by the pieces,
    // each behind its 4-byte length.
    joined.Append(&context, sizeof context);
    // Each piece is a 4-byte length n and then n bytes, so a piece with n = 100 at 0 puts the next
    // one at 104. The loop ends once no more than 4 bytes remain, too few for a length and any
    // data.
    for (int at = 0; pieces.GetLength() - at > 4;) {
      int32_t n;
      std::memcpy(&n, pieces.GetData(at), 4);
      CBuffer frame;
      // The length field counts the head and the data but not its own 4 bytes: n = 100 gives 156
      // in a frame of 160 bytes. The data is read back from offset 60, which holds only while
      // OMB_FRAME_HEAD is 56 bytes long.
      const int32_t frameLen = 56 + n;
      OMB_FRAME_HEAD fh{};
      fh.nDataLen = n;
      frame.Append(&frameLen, 4);
      frame.Append(&fh, sizeof fh);
      frame.Append(pieces.GetData(at + 4), n);
      const DWORD crc = CCrc32::Compute(frame.GetData(), frame.GetLength());
      // The second CRC stands for the receiver's check; DoNotOptimize keeps the comparison from
      // being dropped.
      benchmark::DoNotOptimize(CCrc32::Compute(frame.GetData(), frame.GetLength()) == crc);
      joined.Append(&n, 4);
      joined.Append(frame.GetData(60), n);
      at += 4 + n;
    }
    SOCKET_CONTEXT* outContext = nullptr;
    REQUEST* outRequest = nullptr;
    if (!OMB_UnpackMessage(joined, key.data(), 128, OMB_MAX_CHUNK, &outContext, &outRequest)) state.SkipWithError("unpack");
    OMB_FreeNotify(outContext, outRequest);
  }
  state.SetBytesProcessed(state.iterations() * bodyLength);
}
BENCHMARK(PackFrameUnpack)->Arg(1024)->Arg(23656);

constexpr int kCipherBuffer = 64 * 1024;

void AesEcbOwn(benchmark::State& state) {
  const auto key = Key();
  std::vector<BYTE> in(kCipherBuffer, 0x3C), out(kCipherBuffer + 16);
  CRijndael aes;
  aes.MakeKey(key.data(), 128);
  int outLength = 0;
  for (auto _ : state) {
    // 65535 bytes rounded up to whole 16-byte blocks are 65536, the same 4096 blocks that
    // AesEcbOpenSsl encrypts and the amount reported as bytes.
    aes.EncryptData(in.data(), kCipherBuffer - 1, out.data(), &outLength);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kCipherBuffer);
}
BENCHMARK(AesEcbOwn);

void AesEcbOpenSsl(benchmark::State& state) {
  const auto key = Key();
  std::vector<BYTE> in(kCipherBuffer, 0x3C), out(kCipherBuffer + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
  // The input is a whole number of blocks, so without padding the update call delivers all of the
  // output and no final call is needed.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  for (auto _ : state) {
    int outLength = 0;
    EVP_EncryptUpdate(ctx, out.data(), &outLength, in.data(), kCipherBuffer);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * kCipherBuffer);
}
BENCHMARK(AesEcbOpenSsl);

void Crc32(benchmark::State& state) {
  std::vector<BYTE> frame(4060, 0xA5);
  for (auto _ : state) benchmark::DoNotOptimize(CCrc32::Compute(frame.data(), static_cast<int>(frame.size())));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(Crc32);

}  // namespace

// The ratio of the two ciphers is what matters; print it after the table.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  class RatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
      // The base class still prints its table; the loop below only notes two times. A benchmark
      // left out by a filter keeps its time at 0, and main then prints no ratio.
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        if (r.benchmark_name() == "AesEcbOwn") own = r.GetAdjustedRealTime();
        if (r.benchmark_name() == "AesEcbOpenSsl") ssl = r.GetAdjustedRealTime();
      }
    }
    double own = 0, ssl = 0;
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.own > 0 && reporter.ssl > 0)
    std::printf("AES-128-ECB time ratio, CRijndael / OpenSSL: %.2f\n", reporter.own / reporter.ssl);
  benchmark::Shutdown();
  return 0;
}
