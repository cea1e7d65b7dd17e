// The socket client with this system's settings: CRC on every frame, 4000-byte chunks,
// and keys from the deployment key table (four 128-byte blocks, DeploymentSecrets).
#pragma once

#include "net/ombpack/CSocketClient.h"

class CDefSocketClient : public CSocketClient {
 public:
  CDefSocketClient(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);

  // A null key takes block 0 of the key table with 128 bits. 0 when the table is needed
  // and the deployment secrets cannot be loaded (the reason is logged, never a value).
  BOOL SetKey(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) override;
  // Block `index` (0..3) of the key table, 128 bits. 0 for another index or without the table.
  virtual BOOL SelectKey(int index, DWORD encryptFlags, DWORD compressFlags);

 private:
  static const BYTE* KeyTable();
};
