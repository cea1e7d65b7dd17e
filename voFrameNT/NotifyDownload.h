// The match notice download: a file "<notify>..." fetched over HTTP on a thread of its own
// into a local file, then announced to the main window with message 34327. The state of one
// download is shared by the window's list and the thread, so it lives as long as either.
#pragma once

#include <atomic>
#include <memory>

#include "port/win32.h"

constexpr UINT WM_GAME_NOTIFY_FILE_DONE = 34327;  // wParam: the GET_REMOTEFILE of the download

struct GET_REMOTEFILE {
  HWND hWnd;            // the window to notify
  DWORD dwFlags;        // 0
  DWORD dwDone;         // 1 once the file was written whole
  char szHost[64];
  char szPath[260];
  char szLocalFile[260];
};

struct NOTIFY_DOWNLOAD {
  GET_REMOTEFILE record = {};
  std::atomic<bool> finished{false};  // set by the thread after its last touch of the record
};

// Fetches "http://<host><path>" into the local file. The answer must begin with "<notify>"
// (any case); otherwise, or on any failure, nothing is written. Sets dwDone on success.
BOOL DownloadNotifyFile(GET_REMOTEFILE& record);

// Starts the download thread on `download`. It posts 34327 with &download->record to the
// record's window when that still exists. FALSE when no thread could be started.
BOOL StartNotifyDownloadThread(const std::shared_ptr<NOTIFY_DOWNLOAD>& download);
