// The records with the application's side recorded instead of done.
#pragma once

#include <vector>

#include "voFrameNT/CGameRecords.h"

// Fills in what the records need from the application: plain fields answer the queries, and
// requests to the hall or the main window end up in lists and counters that a test can read.
class TestRecords : public CGameRecords {
 public:
  int GetChairCount() const override { return chairCount; }
  BOOL IsGamePlaying() const override { return playing; }
  CString GetLastRecordPath() const override { return lastRecordPath; }

  int chairCount = 4;
  BOOL playing = FALSE;
  BOOL hallAccepts = TRUE;
  CString lastRecordPath;
  std::vector<std::vector<BYTE>> hallBlocks;
  std::vector<int> hallKinds;
  int closes = 0;
  int rankSorted = 0;
  CString title;

 protected:
  // A refused block is recorded too, as hallAccepts affects just the return value. The bytes are
  // copied, so they stay valid after the caller's buffer is gone.
  BOOL SendHallCopyData(int kind, const void* data, int length) override {
    hallKinds.push_back(kind);
    const auto* bytes = static_cast<const BYTE*>(data);
    hallBlocks.emplace_back(bytes, bytes + length);
    return hallAccepts;
  }
  void PostMainWindowClose() override { ++closes; }
  void SetMainWindowTitle(const char* text) override { title = text; }
  void OnMatchRankSorted() override { ++rankSorted; }
};
