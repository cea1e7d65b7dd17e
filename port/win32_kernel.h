// Kernel services: handles, events, semaphores, waits, threads, time, critical sections,
// atomics, modules, files and folders, errors, memory blocks, text conversion and the
// profile (ini) functions, with the Windows behaviour that the client relies on.
//
// Paths: every function here that takes a path accepts '\' and '/' alike ("%sskins\x.ini"
// works). Paths handed out (GetModuleFileName, GetSystemDirectory, GetTempPath,
// GetCurrentDirectory) are native, with '/' separators; code that cuts a file name off
// such a path must look for the last '/' or '\'.
//
// Errors: failing functions set the calling thread's last error (GetLastError) to a
// Windows code (ERROR_FILE_NOT_FOUND, ...).
#pragma once

#include <cstdarg>
#include <mutex>

#include "port/win32_crt.h"
#include "port/win32_types.h"

// ---- Error codes (GetLastError) ----
#define ERROR_SUCCESS 0u
#define NO_ERROR 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_OUTOFMEMORY 14u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_WRITE_FAULT 29u
#define ERROR_READ_FAULT 30u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_HANDLE_EOF 38u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BROKEN_PIPE 109u
#define ERROR_DISK_FULL 112u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_DIR_NOT_EMPTY 145u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_MORE_DATA 234u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_TIMEOUT 1460u

// Last error of the calling thread; every thread starts at ERROR_SUCCESS.
DWORD GetLastError();
void SetLastError(DWORD code);

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// ---- Handles ----
// One process-wide table holds events, semaphores, threads, files and find searches.
// Handle values are never reused while the process runs, so a stale handle fails instead
// of reaching a newer object. Closing frees the entry; an object in use by a wait or a
// running thread lives until that use ends. FALSE (ERROR_INVALID_HANDLE) for an unknown
// handle.
BOOL CloseHandle(HANDLE handle);

// ---- Events, semaphores and waits ----
#define WAIT_OBJECT_0 0u
#define WAIT_ABANDONED_0 0x80u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64u
#define STATUS_WAIT_0 WAIT_OBJECT_0

// A manual-reset event stays signalled until ResetEvent and releases every waiter; an
// auto-reset event releases one wait and resets itself. The name is ignored: events are
// private to the process (never shared by name). Never fails.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A counting semaphore between 0 and maximumCount; a wait takes one unit. The name is
// ignored. NULL (ERROR_INVALID_PARAMETER) for counts out of range.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Adds releaseCount units; FALSE (ERROR_TOO_MANY_POSTS semantics: nothing added) when
// that would pass the maximum. previousCount may be null.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Waits for an event, semaphore or thread handle, with a time-out in milliseconds of the
// port clock (INFINITE: none; 0: a test). Dispatches no messages. WAIT_OBJECT_0 when
// signalled (an auto-reset event or a semaphore unit is then taken), WAIT_TIMEOUT, or
// WAIT_FAILED (ERROR_INVALID_HANDLE) for a handle that is not waitable.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Wait-any (waitAll FALSE): WAIT_OBJECT_0 + the lowest index among the signalled objects
// (only that one is taken), so an object listed first wins. Wait-all: WAIT_OBJECT_0 once
// every object is signalled at the same moment; all are then taken together.
// WAIT_FAILED for count 0, more than MAXIMUM_WAIT_OBJECTS, or an invalid handle.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// ---- Threads ----
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x4u

// Starts a thread running start(parameter). Its handle becomes signalled when start
// returns, and GetExitCodeThread then gives start's result (STILL_ACTIVE before).
// threadId (may be null) receives the new thread's id. With CREATE_SUSPENDED the thread
// waits for ResumeThread. The stack size is ignored. There is no TerminateThread:
// threads stop cooperatively.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
// The run-time library's form: the same thread, its handle returned as an integer
// (0 on failure), to be closed with CloseHandle.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*), void* arg,
                         unsigned flags, unsigned* threadId);
// Lets a thread created suspended run. Returns the previous suspend count (1, then 0),
// or (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// A small, stable, non-zero number for the calling thread, also for threads the port did
// not start (the main thread included); never reused.
DWORD GetCurrentThreadId();
// A pseudo-handle meaning "the calling thread"; need not be closed.
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();

// Blocks the calling thread for ms milliseconds and dispatches nothing. Under the manual
// clock it advances the clock by ms instead, so code that sleeps does not hang a test.
// Sleep(0) yields.
void Sleep(DWORD milliseconds);

// ---- Time (all on the port clock, see port/port_clock.h) ----
// Milliseconds as 32 bits: wraps after 49.7 days; compare by unsigned difference.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// The counter in microseconds; the frequency is 1,000,000. Both always succeed.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Local and UTC date and time with milliseconds; wDayOfWeek 0 = Sunday.
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);

// ---- Critical sections and atomics ----
// Mutual exclusion, recursive for the owner thread (each Enter needs its Leave). The
// object is ready as soon as it exists; Initialize and Delete are kept for the code that
// calls them and do nothing. Leave only from the owner.
struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// TRUE when entered (also again by the owner), FALSE when another thread holds it.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Atomic read-modify-write with full ordering. Increment/Decrement return the new value;
// Exchange, CompareExchange and ExchangeAdd return the previous one.
inline LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- Modules and the process ----
// The executable's full native path ('/' separators) for NULL or any instance handle of
// the program; 0 (ERROR_MOD_NOT_FOUND) for a built-in library, which has no file. Returns the length copied; when the buffer is too small the
// path is cut, terminated, size is returned and the error is ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// NULL: the executable; a name: a built-in library already registered (see
// port::RegisterLibraryFunction), else NULL (ERROR_MOD_NOT_FOUND). Not counted.
HMODULE GetModuleHandle(LPCSTR moduleName);
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Libraries are the port's built-in stand-ins, found by file name without regard to case
// or folder ("C:\x\BASS.DLL" finds "bass.dll"; a name without extension gets ".dll").
// No code is loaded from disk. NULL (ERROR_MOD_NOT_FOUND) for an unknown library.
HMODULE LoadLibrary(LPCSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);
// A registered function by exact name, or NULL (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// The command line as set by main through port::SetCommandLine (else ""): the quoted
// program path, then the arguments, each quoted when it holds a blank. Never null.
LPSTR GetCommandLine();
LPSTR GetCommandLineA();

// The "Windows system folder": the setting PORT_SYSTEM_DIR, else "$XDG_DATA_HOME/
// mahjong-port/system" (or "~/.local/share/..."), created on first use. No trailing
// separator. Returns the length, or the size needed (terminator included) when too small.
UINT GetSystemDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
// $TMPDIR or "/tmp", with a trailing '/'. Same length rules as GetSystemDirectory.
DWORD GetTempPath(DWORD size, LPSTR buffer);
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// ---- Files ----
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

// Reserved for asynchronous I/O, which the port does not do: pass NULL.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

// Opens or creates a file. Sharing modes, attributes and the template are ignored.
// OPEN_ALWAYS and CREATE_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS
// as the last error (CREATE_ALWAYS truncates it); CREATE_NEW fails with ERROR_FILE_EXISTS
// when present. INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ...).
HANDLE CreateFile(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                  DWORD flags, HANDLE templateFile);
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// Synchronous; *done (may be null) receives the byte count, 0 at the end of the file
// (which is success). overlapped must be NULL.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD done, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD done, LPOVERLAPPED overlapped);
// Moves the file pointer; returns its new low 32 bits (high bits through distanceHigh
// when given), or INVALID_SET_FILE_POINTER with a last error on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
// Cuts or extends the file at the current pointer.
BOOL SetEndOfFile(HANDLE file);
// The size's low 32 bits (high bits through sizeHigh when given); INVALID_FILE_SIZE on
// failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE file);

BOOL DeleteFile(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
// Copies bytes (not attributes); with failIfExists an existing target fails with
// ERROR_FILE_EXISTS. The copy is written to a temporary and renamed into place.
BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// Renames a file or folder; fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFile(LPCSTR from, LPCSTR to);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL (or READONLY) for a
// file, INVALID_FILE_ATTRIBUTES when absent.
DWORD GetFileAttributes(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR path);

// Creates exactly one folder level: fails with ERROR_ALREADY_EXISTS when present and
// ERROR_PATH_NOT_FOUND when the parent is missing. A trailing separator is allowed.
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectory(LPCSTR path);
BOOL RemoveDirectoryA(LPCSTR path);
// The working folder, native, without a trailing separator. Returns the length, or the
// size needed (terminator included) when the buffer is too small.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);
BOOL SetCurrentDirectoryA(LPCSTR path);

// ---- Folder searches ----
struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATAA;

// Lists the entries of one folder whose names match the last part of pattern: '*' any
// run, '?' one character, compared without regard to ASCII case; "*.*" and "*" match
// every name, "." and ".." included (as listed by the system). A pattern without
// wildcards is an existence test of that one path. INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches (ERROR_PATH_NOT_FOUND without the folder).
// Names longer than MAX_PATH - 1 bytes are skipped.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATA data);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE search);

// ---- Error texts ----
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x200u
#define FORMAT_MESSAGE_FROM_STRING 0x400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x1000u
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))

// FORMAT_MESSAGE_FROM_SYSTEM only: the text of a Windows error code, ending in "\r\n".
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really an LPSTR* that receives a block
// to be freed with LocalFree; otherwise the text is cut to size and terminated. Returns
// the text's length (0 on failure). Language and arguments are ignored.
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                    va_list* arguments);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);

// ---- Memory blocks ----
#define GMEM_FIXED 0x0u
#define GMEM_MOVEABLE 0x2u
#define GMEM_ZEROINIT 0x40u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0u
#define LMEM_MOVEABLE 0x2u
#define LMEM_ZEROINIT 0x40u
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A fixed block's handle is its address; a moveable block's handle is a token whose
// address comes from Lock (Unlock ends the use; the address stays valid until Free).
// A size-0 request gets a valid 1-byte block. Free returns NULL on success and the
// handle back on failure, as on Windows. Size gives the requested size (0 when unknown).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);
SIZE_T LocalSize(HLOCAL block);

// ---- Text ----
#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u
#define MB_PRECOMPOSED 0x1u
#define MB_ERR_INVALID_CHARS 0x8u

// CP_ACP is GBK (code page 936; also accepted as 936), CP_UTF8 is UTF-8. srcLength -1
// converts up to and including the terminator. dstSize 0 returns the size needed (in
// WCHARs / bytes) without writing. Returns the count written, or 0 with
// ERROR_INSUFFICIENT_BUFFER (too small; nothing partial is promised),
// ERROR_NO_UNICODE_TRANSLATION (invalid input with MB_ERR_INVALID_CHARS; otherwise an
// invalid sequence becomes U+FFFD or '?') or ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst, int dstSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dst, int dstSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// String helpers on ANSI bytes. lstrcpyn copies at most size - 1 bytes and always
// terminates (size 0 writes nothing). lstrcmpi folds ASCII case only (GBK safe).
// A null argument counts as "" (lstrlen 0).
int lstrlen(LPCSTR s);
int lstrlenA(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int size);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
LPSTR lstrcatA(LPSTR dst, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);

// ---- Profile (ini) files ----
// Sections and keys match without regard to ASCII case; values are kept as bytes (GBK).
// A path without a folder names a file in the Windows folder (GetWindowsDirectory).
//
// Reads: the value, trimmed of surrounding blanks and unquoted when enclosed in one pair
// of double or single quotes, or `defaultValue` (trimmed of trailing blanks, "" for
// NULL) when the file, section or key is missing. At most size - 1 bytes are copied and
// the result is always terminated; the count copied is returned. A NULL key lists the
// section's keys, a NULL section lists the sections: names separated by '\0', ending in
// "\0\0" (cut lists return size - 2).
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR path);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR path);
// The value's leading number: optional sign, then decimal, or hexadecimal after "0x";
// "12abc" gives 12, a value that is not a number (or empty) gives 0. defaultValue only
// when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);
// Sets key=value in section, creating the file and the section (appended at the end)
// when missing and keeping every other line, comment and blank line as it was. A NULL
// value deletes the key; a NULL key deletes the section with its keys. The file is
// replaced atomically (a temporary renamed over it), so it is never left half written.
// FALSE when the file cannot be written (section NULL: ERROR_INVALID_PARAMETER).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path);
// The "key=value" lines of a section, each terminated by '\0', ending in "\0\0"; cut lists
// return size - 2. Comments are left out.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR path);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR path);
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR path);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR path);

// ---- Port settings of the process (set by main or by tests) ----
namespace port {

// Keeps a copy of the command line for GetCommandLine (call once from main).
void SetCommandLine(int argc, char** argv);

// The command line without the program path and the blank after it (what an
// application's m_lpCmdLine holds); "" before SetCommandLine. Never null.
LPSTR CommandLineArguments();

// Makes `function` findable as `name` in the built-in library `library` (a file name
// such as "bass.dll"; case is ignored), for LoadLibrary/GetProcAddress. Registering a
// name again replaces it. Call before the library is loaded; thread-safe.
void RegisterLibraryFunction(const char* library, const char* name, FARPROC function);
template <typename Fn>
void RegisterLibraryFunction(const char* library, const char* name, Fn* function) {
  RegisterLibraryFunction(library, name, reinterpret_cast<FARPROC>(function));
}

}  // namespace port
