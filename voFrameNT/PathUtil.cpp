/*
 * Helpers for paths, file checks, the clock and the main window; GetModuleDirectory gets its
 * folder by running the executable's path through SplitPathParts.
 */
#include "voFrameNT/PathUtil.h"

#include "voFrameNT/ChannelSettings.h"

void SplitPathParts(const char* path, int parts, CString& text) {
  char drive[_MAX_DRIVE] = {};
  char folder[_MAX_DIR] = {};
  char name[_MAX_FNAME] = {};
  char extension[_MAX_EXT] = {};
  _splitpath(path, drive, folder, name, extension);
  // Cleared only after the split, so path may point into text itself.
  text.Empty();
  // _splitpath leaves the colon, separators and dot in the parts, so plain joining is enough:
  // "C:\a\b.txt" with drive and folder gives "C:\a\".
  if (parts & PATH_PART_DRIVE) text += drive;
  if (parts & PATH_PART_FOLDER) text += folder;
  if (parts & PATH_PART_NAME) text += name;
  if (parts & PATH_PART_EXTENSION) text += extension;
}

void GetModuleDirectory(CString& path) {
  char module[MAX_PATH] = {};
  GetModuleFileName(nullptr, module, sizeof(module));
  SplitPathParts(module, PATH_PART_DRIVE | PATH_PART_FOLDER, path);
}

BOOL FileExists(const char* path, BOOL wantFolder) {
  WIN32_FIND_DATA found;
  HANDLE search = FindFirstFile(path, &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(search);
  const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return (wantFolder ? isFolder : !isFolder) ? TRUE : FALSE;
}

CString GetAdvertDomainFile() {
  const CString hall = GetHallDir();
  if (hall.IsEmpty()) return CString();
  CString path;
  // The format adds no separator after the hall's folder, so that text has to end in one.
  path.Format("%sShare\\advert\\domain.dat", static_cast<LPCSTR>(hall));
  return path;
}

int32_t GetTime32() { return _time32(nullptr); }

CWnd* GetAppMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}
