// The match notice: one download at a time, every notice period, its text to the side panel.
#include <string>

#include "engine/CGameBase.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/GameFrameWnd.h"
#include "voFrameNT/GameWinApp.h"

namespace {

template <size_t N>
void PutText(char (&field)[N], const CString& text) {
  std::memset(field, 0, N);
  std::memcpy(field, (LPCTSTR)text, std::min<size_t>(static_cast<size_t>(text.GetLength()), N - 1));
}

// The whole file as text; "" when it cannot be read.
CString ReadWholeFile(const char* path) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return CString();
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
  CloseHandle(file);
  return CString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

void CGameFrameWnd::StartNotifyDownload() {
  // A download still running keeps its file: the next period tries again.
  if (!m_Downloads.empty() && !m_Downloads.back()->finished) return;
  CGameWinApp* app = GetGameApp();
  if (app == nullptr) return;
  auto download = std::make_shared<NOTIFY_DOWNLOAD>();
  GET_REMOTEFILE& record = download->record;
  record.hWnd = GetSafeHwnd();
  PutText(record.szHost, app->GetNoticeHost());
  CString path;
  path.Format("/notify/game/%d.txt", app->GetGameID());
  PutText(record.szPath, path);
  CString local;
  local.Format("%s%d_%d.txt", (LPCTSTR)app->GetTempDir(), app->GetNoticeNumber(), app->GetGameID());
  PutText(record.szLocalFile, local);
  m_Downloads.push_back(download);
  if (!StartNotifyDownloadThread(download)) download->finished = true;
}

LRESULT CGameFrameWnd::OnNotifyFileDone(WPARAM wParam, LPARAM) {
  // Only a record of this window's own list is taken.
  const GET_REMOTEFILE* done = nullptr;
  for (const auto& download : m_Downloads) {
    if (reinterpret_cast<WPARAM>(&download->record) == wParam) done = &download->record;
  }
  if (done == nullptr) return 0;
  const GET_REMOTEFILE record = *done;
  if (record.dwDone != 1 || record.dwFlags != 0) return 0;
  const CString text = ReadWholeFile(record.szLocalFile);
  DeleteFile(record.szLocalFile);
  if (m_pGameFrame == nullptr) return 0;
  if (Tarvex::PObject* panel = m_pGameFrame->FindObject("SubSystem")) {
    m_pGameFrame->SendMsg(
        Tarvex::MakeTarvexMsg(panel->GetId(), GMSG_NOTIFY_FILE_TEXT, reinterpret_cast<intptr_t>((LPCTSTR)text)));
  }
  return 0;
}
