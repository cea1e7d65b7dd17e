// The command line the hall starts the client with: one text of '|'-separated fields, maybe
// wrapped in double quotes. Pure functions, any thread.
#pragma once

#include <cstdint>

#include "port/mfc.h"

constexpr int GAME_COMMAND_LINE_MIN_FIELDS = 9;
constexpr int GAME_COMMAND_LINE_MAX_FIELDS = 30;
constexpr int GAME_NAME_MAX_LENGTH = 127;

struct GameCommandLine {
  int nGameID = 0;
  CString strServerHost;  // kept whole: the connection refuses a host that does not fit
  int nHallRoomID = 0;
  uint32_t dwHallWnd = 0;  // a window handle in decimal (read unsigned: handles pass 2^31)
  int nPassThrough = 0;
  int nUserID = 0;
  int nTableNO = -1;
  int nChairNO = -1;
  int bLookOn = 0;
  int bRelaunched = 0;
  CString strGameName;  // at most 127 bytes, cut between characters
  int nPort = 0;        // 0: the application's default port
  uint32_t dwRoomOption = 0;
  uint32_t dwRoomConfig = 0;
  uint32_t dwAppFlags = 0;
};

// Reads the fields of `text` into `line`; fields the text lacks (from index 9 on) leave
// their members as they were. A leading double quote is dropped, and a trailing one only
// when it is there. Numbers read as the C library's decimal conversion (not a number: 0).
// Returns the number of fields (at most 30); fewer than 9 is a failure, and then nothing
// of `line` is changed.
int ParseGameCommandLine(const char* text, GameCommandLine& line);

// The 15 fields in their order, numbers in decimal, joined by '|' and wrapped in quotes.
CString BuildGameCommandLine(const GameCommandLine& line);
