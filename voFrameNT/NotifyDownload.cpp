/*
 * Downloads a notice on a worker thread, checks its prefix while it arrives, saves it and reports
 * to a window. StartNotifyDownloadThread gives the thread its own shared_ptr, which keeps the
 * record alive while DownloadNotifyFile fills it. The message is posted after a failure too, so
 * its receiver has to read dwDone to learn the outcome.
 */
#include "voFrameNT/NotifyDownload.h"

#include <strings.h>

#include <string>

#include "voFrameNT/WebTransfer.h"

namespace {

constexpr char kNotifyPrefix[] = "<notify>";
constexpr size_t kPrefixLength = sizeof(kNotifyPrefix) - 1;

BOOL WriteWholeFile(const char* path, const std::string& bytes) {
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  // OPEN_ALWAYS keeps the bytes of an existing file, so SetEndOfFile cuts the old tail: 100 bytes
  // written over a 300-byte file leave 100.
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

DWORD WINAPI DownloadNotifyThreadProc(LPVOID parameter) {
  // Takes over the heap-allocated shared_ptr, so the thread's share is released on return.
  std::unique_ptr<std::shared_ptr<NOTIFY_DOWNLOAD>> held(static_cast<std::shared_ptr<NOTIFY_DOWNLOAD>*>(parameter));
  NOTIFY_DOWNLOAD& download = **held;
  DownloadNotifyFile(download.record);
  const HWND window = download.record.hWnd;
  if (IsWindow(window)) PostMessage(window, WM_GAME_NOTIFY_FILE_DONE, reinterpret_cast<WPARAM>(&download.record), 0);
  download.finished = true;
  return 0;
}

}  // namespace

BOOL DownloadNotifyFile(GET_REMOTEFILE& record) {
  record.szHost[sizeof record.szHost - 1] = '\0';
  record.szPath[sizeof record.szPath - 1] = '\0';
  record.szLocalFile[sizeof record.szLocalFile - 1] = '\0';
  // The path begins with its own '/'; the host is joined to it without doubling it.
  std::string url = std::string("http://") + record.szHost;
  if (record.szPath[0] != '/') url += '/';
  url += record.szPath;

  std::string text;
  bool refused = false;
  const WebTransferResult result = WebGet(url, [&](const char* data, size_t length) {
    text.append(data, length);
    // A chunk may end inside the prefix, so nothing is compared until 8 bytes have been gathered.
    if (text.size() >= kPrefixLength && strncasecmp(text.c_str(), kNotifyPrefix, kPrefixLength) != 0) {
      refused = true;
      return false;
    }
    return true;
  });
  if (refused || !result.transferred || result.status != 200) return FALSE;
  // An answer under 8 bytes was never compared above and is turned away here.
  if (text.size() < kPrefixLength) return FALSE;
  if (!WriteWholeFile(record.szLocalFile, text)) return FALSE;
  record.dwDone = 1;
  return TRUE;
}

BOOL StartNotifyDownloadThread(const std::shared_ptr<NOTIFY_DOWNLOAD>& download) {
  auto* held = new std::shared_ptr<NOTIFY_DOWNLOAD>(download);
  HANDLE thread = CreateThread(nullptr, 0, DownloadNotifyThreadProc, held, 0, nullptr);
  if (thread == nullptr) {
    // No thread exists to take the pointer over, so it is freed here.
    delete held;
    return FALSE;
  }
  CloseHandle(thread);
  return TRUE;
}
