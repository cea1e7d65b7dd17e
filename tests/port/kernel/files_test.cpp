/*
 * Checks the Win32 file, folder, module, global memory and error text calls of the port against
 * real files. TempFolder writes and reads the bytes through native paths while the calls under
 * test get backslash paths, so each file test covers path translation as well. Expected failures
 * are followed directly by GetLastError, because a later call may replace the value. Within a test
 * the steps build on each other: a file made by one call is the precondition of the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "port/win32_kernel.h"
#include "temp_folder.h"

namespace {

// Gathers the names a pattern finds. A set is used so that the order in which the folder is listed
// does not matter; no match gives an empty set.
std::set<std::string> Find(const std::string& pattern) {
  std::set<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE search = FindFirstFile(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFile has already filled data with the first match, so the name is taken before asking
  // for the next one.
  do {
    names.insert(data.cFileName);
  } while (FindNextFile(search, &data));
  // Tells a normal end of the listing from a read error, and has to come before FindClose, which
  // could change the last error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(search);
  return names;
}

// "*.*" has to match every name, and the dot in "read*.*" is optional as well, so "readme" is
// found. Both full listings contain the "." and ".." entries.
TEST(FindFiles, PatternsMatchLikeWindows) {
  TempFolder folder;
  folder.Write("a.vor", "1");
  folder.Write("B.VOR", "22");
  folder.Write("readme", "");
  folder.Write("x.txt", "");
  CreateDirectory(folder.WinPath("skins").c_str(), nullptr);
  struct Case {
    const char* pattern;
    std::set<std::string> expected;
  } cases[] = {
      {"*.*", {".", "..", "a.vor", "B.VOR", "readme", "x.txt", "skins"}},  // names without a dot too
      {"*", {".", "..", "a.vor", "B.VOR", "readme", "x.txt", "skins"}},
      {"*.vor", {"a.vor", "B.VOR"}},  // case ignored
      {"?.txt", {"x.txt"}},
      {"read*.*", {"readme"}},
      {"*.png", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(folder.WinPath(c.pattern)), c.expected) << c.pattern;
}

// Without a wildcard the search answers whether the path exists and fills in its size and
// attributes; the five bytes of "12345" give nFileSizeLow 5.
TEST(FindFiles, PlainPathIsAnExistenceTestWithAttributes) {
  TempFolder folder;
  folder.Write("bass.dll", "12345");
  WIN32_FIND_DATA data;
  HANDLE search = FindFirstFile(folder.WinPath("bass.dll").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "bass.dll");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);

  search = FindFirstFile((folder.path() + "\\").c_str(), &data);  // folder with trailing '\'
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);

  // A missing last name is ERROR_FILE_NOT_FOUND, while a missing folder on the way to it is
  // ERROR_PATH_NOT_FOUND. Callers can tell the two apart just by this code.
  EXPECT_EQ(FindFirstFile(folder.WinPath("none.dll").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile(folder.WinPath("no\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Folders, CreateDirectoryMakesExactlyOneLevel) {
  TempFolder folder;
  // A trailing backslash is accepted and does not become part of the name, as the attribute query
  // without it shows.
  EXPECT_TRUE(CreateDirectory(folder.WinPath("logs\\").c_str(), nullptr));
  EXPECT_EQ(GetFileAttributes(folder.WinPath("logs").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(CreateDirectory(folder.WinPath("logs").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // "a" does not exist, so creating "a\b" would need two levels; the call fails instead of making
  // the parent.
  EXPECT_FALSE(CreateDirectory(folder.WinPath("a\\b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // One file inside is enough to make RemoveDirectory refuse; it does not delete contents.
  folder.Write("logs/x", "");
  EXPECT_FALSE(RemoveDirectory(folder.WinPath("logs").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

// Takes one file through the creation modes in order: absent, created, reopened, refused by
// CREATE_NEW, emptied by CREATE_ALWAYS. Moving a step would change what the following ones find on
// disk.
TEST(Files, DispositionsAndReadWrite) {
  TempFolder folder;
  const std::string path = folder.WinPath("notice.dat");
  EXPECT_EQ(CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // OPEN_ALWAYS succeeds whether or not the file exists, so the last error is what separates the
  // cases: ERROR_SUCCESS for a new file here, ERROR_ALREADY_EXISTS at the reopening below.
  HANDLE file = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // created
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  // SetEndOfFile cuts at the current position, so moving to 5 first shortens the 11 bytes of
  // "hello world" to "hello".
  EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  // The position still stands at 5, which is now the end; without going back to 0 the read would
  // return nothing.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  // The read asks for 16 bytes but gets 5, so the string is built from the count in done and not
  // from the buffer size.
  EXPECT_EQ(std::string(buffer, done), "hello");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);  // end of file is success with nothing read
  CloseHandle(file);

  file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(file);
  EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // CREATE_ALWAYS accepts the existing file but drops its content, hence size 0 where there were 5
  // bytes.
  file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  CloseHandle(file);

  EXPECT_EQ(CreateFile(folder.WinPath("no\\x").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Files, CopyMoveDelete) {
  TempFolder folder;
  folder.Write("a", "bytes");
  // The last argument TRUE forbids overwriting: the first copy succeeds because "b" is absent, the
  // same call fails once it exists.
  EXPECT_TRUE(CopyFile(folder.WinPath("a").c_str(), folder.WinPath("b").c_str(), TRUE));
  EXPECT_EQ(folder.Read("b"), "bytes");
  EXPECT_FALSE(CopyFile(folder.WinPath("a").c_str(), folder.WinPath("b").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // The same collision has a different code for a move, ERROR_ALREADY_EXISTS, than for a copy,
  // ERROR_FILE_EXISTS. The failed move must leave "a" in place, since the next line moves it.
  EXPECT_FALSE(MoveFile(folder.WinPath("a").c_str(), folder.WinPath("b").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFile(folder.WinPath("a").c_str(), folder.WinPath("c").c_str()));
  EXPECT_TRUE(DeleteFile(folder.WinPath("c").c_str()));
  EXPECT_FALSE(DeleteFile(folder.WinPath("c").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Modules, ExecutablePathAndBuiltInLibraries) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  // The path comes back in native form, starting with '/', and GetFileAttributes has to accept
  // that form too.
  EXPECT_EQ(path[0], '/');
  EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_NORMAL);
  char small[4];
  // When the path does not fit, the return value equals the buffer size, and the text is cut to
  // three characters plus a terminator.
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4u);
  EXPECT_EQ(small[3], '\0');
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  struct Fake {
    static int Version() { return 0x204; }
  };
  // Libraries are looked up among registered functions, so the registration has to come before
  // LoadLibrary.
  port::RegisterLibraryFunction("bass.dll", "BASS_GetVersion", &Fake::Version);
  // The folder part and the letter case are ignored; GetModuleHandle below also finds the library
  // without its extension, and yields the same handle.
  HMODULE library = LoadLibrary("C:\\game\\BASS.DLL");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(GetModuleHandle("bass"), library);
  // GetProcAddress returns a generic function pointer, which must be cast back to the registered
  // signature before the call.
  auto version = reinterpret_cast<int (*)()>(GetProcAddress(library, "BASS_GetVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 0x204);
  EXPECT_EQ(GetProcAddress(library, "BASS_Missing"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_EQ(LoadLibrary("other.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// A fixed block's handle is its address, whereas a moveable block's handle must be locked to get
// one. The last byte of each block is read to show that GPTR and GHND zero the whole size.
TEST(Memory, FixedAndMoveableBlocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block is its own address
  EXPECT_EQ(static_cast<char*>(fixed)[15], 0);
  EXPECT_EQ(GlobalSize(fixed), 16u);
  // GlobalFree returns null on success and the handle on failure.
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  HGLOBAL moveable = GlobalAlloc(GHND, 8);
  char* data = static_cast<char*>(GlobalLock(moveable));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(static_cast<void*>(data), moveable);
  EXPECT_EQ(data[7], 0);
  GlobalUnlock(moveable);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  // A freed handle must be recognised as dead, so locking it yields null rather than the old
  // address.
  EXPECT_EQ(GlobalLock(moveable), nullptr);
}

TEST(Errors, FormatMessageAllocatesTheSystemText) {
  LPSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
  // that receives the new text, hence the cast of &text. The caller owns that text and releases it
  // with LocalFree.
  DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(n, std::strlen(text));
  // System messages end in a line break, and n leaves out the terminator, so the last two
  // characters start at n - 2.
  EXPECT_EQ(std::string(text).substr(n - 2), "\r\n");
  EXPECT_EQ(LocalFree(text), nullptr);
}

}  // namespace
