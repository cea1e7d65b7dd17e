// The seat the test hall gives the client: what goes into the client's command line and
// into the enter data. Texts are GBK bytes.
#pragma once

#include <cstdint>
#include <string>

namespace testhall {

struct HallSeat {
  int32_t gameID = 728;
  std::string serverHost = "127.0.0.1";
  int32_t hallRoomID = 300;     // the room as the hall knows it
  int32_t passThrough = 0;      // handed back unchanged when the client relaunches itself
  int32_t userID = 10001;
  std::string userName = "玩家10001";
  int32_t tableNO = 1;
  int32_t chairNO = 0;
  int32_t lookOn = 0;
  std::string gameName = "测试麻将";
  int32_t port = 21728;
  uint32_t roomOption = 0;
  uint32_t roomConfig = 0;
  uint32_t appFlags = 0;
};

// The client's command line text: the fifteen fields in their order, joined by '|' and
// enclosed in double quotes (game id, server host, hall room id, hall window, pass-through
// value, user id, table, chair, looker-on flag, relaunched flag 0, game name, port, room
// option word, room configuration word, application flag word; numbers in decimal).
std::string BuildClientCommandLine(const HallSeat& seat, uint32_t hallWnd);

}  // namespace testhall
