#include "tools/testhall/HallSeat.h"

namespace testhall {
namespace {

// The client reads words with atoi: a word with bit 31 set goes as its signed value.
std::string Word(uint32_t word) { return std::to_string(static_cast<int32_t>(word)); }

}  // namespace

std::string BuildClientCommandLine(const HallSeat& seat, uint32_t hallWnd) {
  const std::string fields[] = {
      std::to_string(seat.gameID),     seat.serverHost,
      std::to_string(seat.hallRoomID), std::to_string(hallWnd),
      std::to_string(seat.passThrough), std::to_string(seat.userID),
      std::to_string(seat.tableNO),    std::to_string(seat.chairNO),
      std::to_string(seat.lookOn),     "0",
      seat.gameName,                   std::to_string(seat.port),
      Word(seat.roomOption), Word(seat.roomConfig),
      Word(seat.appFlags),
  };
  std::string line = "\"";
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) line += '|';
    line += fields[i];
  }
  return line + "\"";
}

}  // namespace testhall
