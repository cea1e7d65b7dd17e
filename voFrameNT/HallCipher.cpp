/*
 * Enciphers and deciphers hall blocks through one routine, Run, which gets its key from
 * DeploymentSecrets and loads the secrets if that has not happened yet. The two public functions
 * differ only in the direction flag and the number of bytes kept. Failures come back as an empty
 * vector, so callers test for that.
 */
#include "voFrameNT/HallCipher.h"

#include <string>

#include "net/DeploymentSecrets.h"
#include "net/ombpack/CPackager.h"
#include "net/ombpack/OMBLog.h"

namespace {

constexpr DWORD kHallEncipher = 0x101;
constexpr DWORD kHallDecipher = 0x102;

const BYTE* HallKey() {
  if (!DeploymentSecrets::IsLoaded()) {
    std::string error;
    if (!DeploymentSecrets::LoadBesideExecutable(&error)) {
      const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_ERROR);
      OMBLog_Printf(&pos, "no hall key: %s", error.c_str());
      return nullptr;
    }
  }
  return DeploymentSecrets::Current().HallKey();
}

std::vector<BYTE> Run(const BYTE* data, int length, DWORD flags, int keep) {
  const BYTE* key = HallKey();
  if (key == nullptr || data == nullptr || length <= 0) return {};
  int outLength = 0;
  // With no output buffer this call only obtains the size; the second one writes the data.
  if (!CEncrypter::Crypt(key, 128, data, length, nullptr, &outLength, flags)) return {};
  std::vector<BYTE> out(static_cast<size_t>(outLength));
  if (!CEncrypter::Crypt(key, 128, data, length, out.data(), &outLength, flags)) return {};
  out.resize(static_cast<size_t>(keep));
  return out;
}

}  // namespace

std::vector<BYTE> DecryptHallData(const BYTE* data, int length) { return Run(data, length, kHallDecipher, length); }

std::vector<BYTE> EncryptHallData(const BYTE* data, int length) {
  // A length of 20 gives 35 / 16 * 16 = 32.
  return Run(data, length, kHallEncipher, (length + 15) / 16 * 16);
}
