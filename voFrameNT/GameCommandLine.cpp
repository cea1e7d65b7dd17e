/*
 * Translates between the hall's '|'-separated text and a GameCommandLine record. The parser splits
 * a copy of the text, gives up on too few fields before it touches the record, and then converts
 * the rest by position. The builder writes the same positions, so a new field needs the same index
 * in both.
 */
#include "voFrameNT/GameCommandLine.h"

#include <cstdlib>
#include <string>

#include "voFrameNT/TextUtil.h"

namespace {

int ToInt(const char* field) { return std::atoi(field); }
uint32_t ToUnsigned(const char* field) { return static_cast<uint32_t>(std::strtoul(field, nullptr, 10)); }

}  // namespace

int ParseGameCommandLine(const char* text, GameCommandLine& line) {
  // SplitByPipe takes a writable buffer and the caller's text is const, hence the copy; null
  // becomes an empty text.
  std::string whole = text != nullptr ? text : "";
  if (!whole.empty() && whole.front() == '"') {
    whole.erase(0, 1);
    // Only a closing quote that is there: without one, the last field stays whole.
    if (!whole.empty() && whole.back() == '"') whole.pop_back();
  }
  char* fields[GAME_COMMAND_LINE_MAX_FIELDS] = {};
  const int count = SplitByPipe(whole.data(), fields, GAME_COMMAND_LINE_MAX_FIELDS, nullptr);
  if (count < GAME_COMMAND_LINE_MIN_FIELDS) return count;

  line.nGameID = ToInt(fields[0]);
  line.strServerHost = fields[1];
  line.nHallRoomID = ToInt(fields[2]);
  line.dwHallWnd = ToUnsigned(fields[3]);
  line.nPassThrough = ToInt(fields[4]);
  line.nUserID = ToInt(fields[5]);
  line.nTableNO = ToInt(fields[6]);
  line.nChairNO = ToInt(fields[7]);
  line.bLookOn = ToInt(fields[8]);
  // With 10 fields, index 9 exists and bRelaunched is set, while the name and all that follows
  // keep their values.
  if (count > 9) line.bRelaunched = ToInt(fields[9]);
  if (count > 10) line.strGameName = CString(fields[10], GbkFitLength(fields[10], GAME_NAME_MAX_LENGTH));
  if (count > 11) line.nPort = ToInt(fields[11]);
  if (count > 12) line.dwRoomOption = ToUnsigned(fields[12]);
  if (count > 13) line.dwRoomConfig = ToUnsigned(fields[13]);
  if (count > 14) line.dwAppFlags = ToUnsigned(fields[14]);
  return count;
}

CString BuildGameCommandLine(const GameCommandLine& line) {
  CString text;
  // %u matches the unsigned read: a handle of 0x80000001 goes out as 2147483649, where %d would
  // print a negative number.
  text.Format("\"%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%u|%u|%u\"", line.nGameID, (LPCTSTR)line.strServerHost,
              line.nHallRoomID, line.dwHallWnd, line.nPassThrough, line.nUserID, line.nTableNO, line.nChairNO,
              line.bLookOn, line.bRelaunched, (LPCTSTR)line.strGameName, line.nPort, line.dwRoomOption,
              line.dwRoomConfig, line.dwAppFlags);
  return text;
}
