// File, path and time helpers. Paths are Windows-style texts ('\' separators), as the port
// accepts them. Any thread.
#pragma once

#include "port/mfc.h"
#include "port/win32.h"

// Parts for SplitPathParts.
constexpr int PATH_PART_DRIVE = 1;
constexpr int PATH_PART_FOLDER = 2;
constexpr int PATH_PART_NAME = 4;
constexpr int PATH_PART_EXTENSION = 8;

// The asked parts of path, concatenated in the order drive, folder, name, extension.
void SplitPathParts(const char* path, int parts, CString& text);
// Drive and folder of the running executable, ending in its separator.
void GetModuleDirectory(CString& path);
// TRUE when path names an existing folder (wantFolder set) or an existing file (clear).
BOOL FileExists(const char* path, BOOL wantFolder);
// The allowed-domain list of the web views in the hall's folder; empty when no hall is
// installed, so that no file of the working folder is ever taken for it.
CString GetAdvertDomainFile();
// Seconds since 1970 on the port clock.
int32_t GetTime32();
// The main window of the calling thread's MFC thread object; null without one.
CWnd* GetAppMainWnd();
