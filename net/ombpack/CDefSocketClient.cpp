/*
 * Supplies a socket client with keys from the deployment key table. SetKey with a null key and
 * SelectKey both go through KeyTable, which loads the secrets on first use, and then pass the
 * chosen block to CSocketClient::SetKey.
 */
#include "net/ombpack/CDefSocketClient.h"

#include <string>

#include "net/DeploymentSecrets.h"
#include "net/ombpack/OMBLog.h"

CDefSocketClient::CDefSocketClient(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags)
    : CSocketClient(key, keyBits, encryptFlags, compressFlags, TRUE, OMB_MAX_CHUNK) {}

const BYTE* CDefSocketClient::KeyTable() {
  // A failed load is not remembered, so the next call tries again.
  if (!DeploymentSecrets::IsLoaded()) {
    std::string error;
    if (!DeploymentSecrets::LoadBesideExecutable(&error)) {
      const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_ERROR);
      OMBLog_Printf(&pos, "no socket key table: %s", error.c_str());
      return nullptr;
    }
  }
  return DeploymentSecrets::Current().KeyTable();
}

BOOL CDefSocketClient::SetKey(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
  if (key == nullptr) {
    key = KeyTable();
    if (key == nullptr) return FALSE;
    // Replaces the caller's keyBits, which does not apply to a table key.
    keyBits = 128;
  }
  return CSocketClient::SetKey(key, keyBits, encryptFlags, compressFlags);
}

BOOL CDefSocketClient::SelectKey(int index, DWORD encryptFlags, DWORD compressFlags) {
  if (index < 0 || index >= DeploymentSecrets::kKeyBlocks) return FALSE;
  const BYTE* table = KeyTable();
  if (table == nullptr) return FALSE;
  // Here 128 counts key bits; the block size only sets the offset, so index 2 starts at byte 256.
  return CSocketClient::SetKey(table + index * DeploymentSecrets::kKeyBlockSize, 128, encryptFlags, compressFlags);
}
