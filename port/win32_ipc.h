// Processes: starting programs, and windows shared between processes.
//
// Windows of other processes (the hall and the client are two): a window handle names
// its process, so FindWindow, IsWindow, PostMessage, SendMessage and SendMessageTimeout
// (port/win32_user.h) work on another process's windows as on this one's:
// - FindWindow looks at this process's top-level windows first, then at those that other
//   processes of the same user registered by class and title.
// - IsWindow of another process's window is FALSE once that window or process is gone.
// - PostMessage queues in the other process and returns FALSE when it cannot; wParam and
//   lParam cross as numbers (pointers mean nothing there). WM_COPYDATA is never posted.
// - SendMessage/SendMessageTimeout run the message on the window's owner thread there and
//   return its result; for WM_COPYDATA the COPYDATASTRUCT's block is copied across (at
//   most 16 MiB) and is valid while the receiver's handler runs. The sender waits on the
//   port clock and meanwhile handles messages sent to its own thread (not with
//   SMTO_BLOCK). A time-out, an ended peer or a refused one gives 0 with the last error
//   ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE (1400) or ERROR_ACCESS_DENIED.
// - Messages arrive on a port thread and are delivered to the owner thread like any other
//   posted or sent message. Only processes of the same user are served.
// Processes meet in a folder of mode 0700: the setting PORT_RUNTIME_DIR, else
// "$XDG_RUNTIME_DIR/mahjong-port", else "/tmp/mahjong-port-<uid>". A folder that is
// another user's, wider than 0700 or a link is refused (one warning line; windows then
// stay private to the process).
#pragma once

#include "port/win32_kernel.h"
#include "port/win32_types.h"

#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts a program with an argument vector; no shell ever reads the text. The command
// line is split by the C run-time's rules (a quoted or bare program, then arguments with
// "..." grouping and backslash-quote escapes), and its first token becomes the new
// program's argv[0]. The program run is `applicationName` when given ('\' read as '/'),
// else that first token (looked up on PATH when it holds no '/'). So to hand a program
// one argument, start the line with the quoted program path: "\"/x/client\" \"a|b\"".
// `currentDirectory` (may be NULL) is the child's working folder. The child inherits the
// environment; `environment` must be NULL. Without `inheritHandles` the child gets no
// open file but the standard streams. The show state of `startup` is accepted and not
// passed on (the program shows its own windows).
// On success fills `info`: hProcess and hThread are waitable handles (signalled when the
// process ends; close both), the ids are the process id. FALSE with ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_NOT_SUPPORTED or ERROR_INVALID_PARAMETER on failure.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startup,
                    LPPROCESS_INFORMATION info);
#define CreateProcess CreateProcessA

// STILL_ACTIVE while the process runs; then its exit status, or 128 + the signal number
// for a process ended by a signal. FALSE (ERROR_INVALID_HANDLE) for other handles.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
