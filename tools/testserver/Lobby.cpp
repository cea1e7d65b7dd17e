/*
 * Keeps two maps in step: the tables by number, and the place of each entered session. Entering
 * checks the request, gives up an earlier place, takes the chair or the looker-on's spot, records
 * the place and then pushes the table's state to the newcomer. Leaving erases the place before it
 * frees the chair and tells the others. Tables are not erased here, so the table number in a place
 * can be looked up with at().
 */
#include "tools/testserver/Lobby.h"

#include <cstdio>
#include <cstring>

#include "tools/testserver/TableRequestRecords.h"

namespace testserver {
namespace {

Bytes LeaveBody(const SERVER_PLAYER& player) {
  PLAYER_LEAVE leave;
  leave.nUserID = player.nUserID;
  leave.nChairNO = player.nChairNO;
  leave.nTableNO = player.nTableNO;
  return BytesOf(leave);
}

}  // namespace

const Table* Lobby::FindTable(int32_t tableNo) const {
  const auto it = m_tables.find(tableNo);
  return it == m_tables.end() ? nullptr : &it->second;
}

// The pointer leads into m_places and is dead once the session's entry is erased, as Leave() does.
const Lobby::Place* Lobby::PlaceOf(SessionId session) const {
  const auto it = m_places.find(session);
  return it == m_places.end() ? nullptr : &it->second;
}

Table* Lobby::TableOf(SessionId session) {
  const Place* place = PlaceOf(session);
  return place == nullptr ? nullptr : &m_tables.at(place->table);
}

void Lobby::PushToOthers(const Table& table, SessionId except, int32_t id, const Bytes& body, ClientLink& link) {
  for (SessionId client : table.Clients())
    if (client != except) link.Push(client, id, body);
}

Reply Lobby::Enter(SessionId session, const Request& request, ClientLink& link) {
  const auto refuse = [&](int32_t code, const std::string& why) {
    m_log.Line("enter-refused conn=" + std::to_string(session) + " code=" + std::to_string(code) + " reason=" + why);
    return Reply{code, {}};
  };
  if (request.body.size() < sizeof(ENTER_GAME)) return refuse(kRcEnterInvalid, "body too short");
  ENTER_GAME enter;
  std::memcpy(&enter, request.body.data(), sizeof enter);
  if (enter.nUserID <= 0) return refuse(kRcEnterInvalid, "user id " + std::to_string(enter.nUserID));
  if (std::memcmp(enter.szGameCode, kGameCode, sizeof kGameCode) != 0) return refuse(kRcEnterInvalid, "game code");
  if (enter.nTableNO < 0 || enter.nChairNO < 0 || enter.nChairNO >= Table::kChairs)
    return refuse(kRcEnterInvalid, "table " + std::to_string(enter.nTableNO) + " chair " + std::to_string(enter.nChairNO));

  // Leaving first also gives back the client's own chair, so entering the same chair again is not
  // refused as taken.
  if (m_places.count(session) != 0) Leave(session, link);  // entering again moves the client
  // Makes the table on the first entry and finds it afterwards; the room id of the first entry
  // stays, whatever later requests carry.
  Table& table = m_tables.try_emplace(enter.nTableNO, enter.nRoomID, enter.nTableNO).first->second;
  const int chair = enter.nChairNO;

  // Re-entering a running hand needs the whole table's state, which the server does not send.
  if (table.HandRunning()) return refuse(kRcEnterDuringHand, "a hand is running");
  if (enter.bLookOn != 0) {
    if (!table.AddLooker(session, chair)) return refuse(kRcLookersFull, "too many lookers-on");
  } else {
    // Session ids start at 1, so 0 marks a chair that no client holds.
    if (table.At(chair).session != 0) return refuse(kRcChairTaken, "chair held by another client");
    // The long request carries the player's own record; without it the server makes one.
    SERVER_PLAYER player;
    if (request.body.size() >= sizeof(ENTER_GAME) + sizeof(SERVER_PLAYER)) {
      std::memcpy(&player, request.body.data() + sizeof(ENTER_GAME), sizeof player);
    } else {
      std::snprintf(player.szUserName, sizeof player.szUserName, "玩家%d", enter.nUserID);
    }
    // The id of the enter record overrides the one in the player record, so that the chair and the
    // place, against which LeaveRequest checks, name the same user.
    player.nUserID = enter.nUserID;
    // Seating returns the player who held the chair until now. The others must hear of that leave
    // before the enter that follows, as both concern the same chair.
    const SERVER_PLAYER robot = table.SeatClient(chair, session, player);
    PushToOthers(table, session, kNtfPlayerLeave, LeaveBody(robot), link);
    PushToOthers(table, session, kNtfPlayerEnter, BytesOf(table.At(chair).player), link);
  }
  // Recorded only once the chair or the looker-on's spot is taken, so a refused client has no
  // place.
  m_places[session] = Place{enter.nTableNO, chair, enter.bLookOn != 0, enter.nUserID};
  m_log.Line("enter conn=" + std::to_string(session) + " user=" + std::to_string(enter.nUserID) + " table=" +
             std::to_string(enter.nTableNO) + " chair=" + std::to_string(chair) +
             " lookon=" + (enter.bLookOn != 0 ? "1" : "0"));

  ENTER_REPLY reply;
  for (int c = 0; c < Table::kChairs; ++c) {
    if (table.At(c).ready) reply.nChairFlags[c] |= kChairReady;
    // A player is not sent its own record: at chair 1 it gets chairs 0, 2 and 3, while a looker-on
    // gets them all.
    if (enter.bLookOn != 0 || c != chair) link.Push(session, kNtfPlayerEnter, BytesOf(table.At(c).player));
  }
  // A loop of its own, so that the player records are all pushed before the first ready notice
  // refers to one of them.
  for (int c = 0; c < Table::kChairs; ++c) {
    if (!table.At(c).ready) continue;
    CHAIR_READY ready;
    ready.nUserID = table.At(c).player.nUserID;
    ready.nRoomID = table.RoomId();
    ready.nTableNO = table.Number();
    ready.nChairNO = c;
    link.Push(session, kNtfChairReady, BytesOf(ready));
  }
  return Reply{kRcEnterOk, BytesOf(reply)};
}

Reply Lobby::LeaveRequest(SessionId session, const Request& request, ClientLink& link) {
  const std::string conn = "conn=" + std::to_string(session);
  if (request.body.size() < sizeof(LEAVE_GAME)) return Reply{kRcInvalidParam, {}};
  LEAVE_GAME leave;
  std::memcpy(&leave, request.body.data(), sizeof leave);
  const Place* place = PlaceOf(session);
  if (place == nullptr) return Reply{kRcSuccess, {}};
  if (leave.nUserID != place->userId) {
    // The hall may report another player gone; only the server decides that, on its own link.
    m_log.Line("leave-ignored " + conn + " user=" + std::to_string(leave.nUserID) + " reason=not the sender's user");
    return Reply{kRcInvalidParam, {}};
  }
  // Only a player is held by a running hand; a looker-on may go at any time.
  if (!place->lookOn && m_tables.at(place->table).HandRunning()) {
    m_log.Line("leave-refused " + conn + " user=" + std::to_string(place->userId) + " reason=a hand is running");
    return Reply{kRcKeepPlaying, {}};
  }
  // Logged before Leave(), which erases the entry that `place` points to.
  m_log.Line("leave " + conn + " user=" + std::to_string(place->userId) + " table=" + std::to_string(place->table) +
             " chair=" + std::to_string(place->chair) + " lookon=" + (place->lookOn ? "1" : "0"));
  Leave(session, link);
  return Reply{kRcSuccess, {}};
}

// Does the removal without the checks of LeaveRequest, because a lost connection ends here too and
// cannot be refused. A session without a place is ignored, so a second call does no harm.
void Lobby::Leave(SessionId session, ClientLink& link) {
  const auto it = m_places.find(session);
  if (it == m_places.end()) return;
  // Copied, since the erase below destroys the entry and the rest still needs its table, chair and
  // user.
  const Place place = it->second;
  m_places.erase(it);
  Table& table = m_tables.at(place.table);
  if (place.lookOn) {
    table.RemoveLooker(session);
    // Four words, of which only the first, the user id, is set.
    Bytes body(16, 0);
    SetInt(body, 0, place.userId);
    PushToOthers(table, session, kNtfLookerLeave, body, link);
    return;
  }
  const SERVER_PLAYER left = table.FreeChair(place.chair);
  table.DropHandWithoutPlayers();
  // Leave before enter, as in Enter(): the second push names whoever sits in the chair now that it
  // has been freed.
  PushToOthers(table, session, kNtfPlayerLeave, LeaveBody(left), link);
  PushToOthers(table, session, kNtfPlayerEnter, BytesOf(table.At(place.chair).player), link);
}

}  // namespace testserver
