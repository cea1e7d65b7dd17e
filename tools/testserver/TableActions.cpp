/*
 * Answers what a client asks of the table it is at. A method first checks the body length where
 * the request has a body it depends on, then takes the sender's place from the lobby, and answers
 * with a Reply or with pushes through the ClientLink. Start is the one that moves the game on: it
 * makes the chair ready, tells the table and lets the dealer begin a hand.
 */
#include "tools/testserver/TableActions.h"

#include <cstring>

#include "tools/testserver/TableRecords.h"
#include "tools/testserver/TableRequestRecords.h"

namespace testserver {
namespace {

std::string Conn(SessionId session) { return " conn=" + std::to_string(session); }

}  // namespace

// A body longer than needed passes; a shorter one is logged, and the caller then refuses or drops
// the request without reading it.
bool TableActions::LongEnough(SessionId session, const Request& request, size_t need) const {
  if (request.body.size() >= need) return true;
  m_log.Line("short" + Conn(session) + " id=" + std::to_string(request.id) +
             " len=" + std::to_string(request.body.size()) + " need=" + std::to_string(need));
  return false;
}

Reply TableActions::Start(SessionId session, const Request& request, ClientLink& link) {
  if (!LongEnough(session, request, kTableUserRequestSize)) return Reply{kRcInvalidParam, {}};
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  Table* table = m_lobby.TableOf(session);
  // The table pointer is used only below this test, because a client without a place has no table
  // either.
  if (place == nullptr || place->lookOn) {
    m_log.Line("start-refused" + Conn(session) + " reason=" + (place ? "a looker-on cannot start" : "no table entered"));
    return Reply{kRcInvalidParam, {}};
  }
  const int32_t silver = table->At(place->chair).player.nSilver;
  const bool tooLittle = silver < m_room.minSilver;
  // Both limits are inclusive, and a maximum of 0 or less means none. With limits 100 and 500,
  // silver 99 is too little, 100 and 500 pass, and 501 is too much.
  if (tooLittle || (m_room.maxSilver > 0 && silver > m_room.maxSilver)) {
    CARRY_SILVER_LIMIT limit;
    limit.nSilver = silver;
    limit.nLimit = tooLittle ? m_room.minSilver : m_room.maxSilver;
    m_log.Line("start-refused" + Conn(session) + " silver=" + std::to_string(silver) +
               " limit=" + std::to_string(limit.nLimit));
    return Reply{tooLittle ? kRcCarryTooLittle : kRcCarryTooMuch, BytesOf(limit)};
  }
  // A repeated start from a chair that is already ready skips this block but still gets
  // kRcSuccess, so the table hears of the chair once and no second deal is tried.
  if (table->SetReady(place->chair)) {
    m_log.Line("ready" + Conn(session) + " table=" + std::to_string(table->Number()) +
               " chair=" + std::to_string(place->chair));
    CHAIR_READY ready;
    ready.nUserID = place->userId;
    ready.nRoomID = table->RoomId();
    ready.nTableNO = table->Number();
    ready.nChairNO = place->chair;
    // Session 0 is no client's id, so nobody is left out and the sender hears it too. This goes
    // before the dealer runs, so that it precedes any push of the deal.
    Lobby::PushToOthers(*table, 0, kNtfChairReady, BytesOf(ready), link);
    m_dealer.StartIfReady(*table, link);
  }
  return Reply{kRcSuccess, {}};
}

void TableActions::Chat(SessionId session, const Request& request, ClientLink& link) {
  if (!LongEnough(session, request, sizeof(CHAT_LINE))) return;
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  if (place == nullptr) {
    m_log.Line("chat-dropped" + Conn(session) + " reason=no table entered");
    return;
  }
  const std::string line = *BodyReader(request.body).Text(offsetof(CHAT_LINE, szText), sizeof(CHAT_LINE::szText));
  CHAT_EX_HEAD head;
  head.nUserID = place->userId;
  head.nType = kChatTypeLine;
  // The client takes the text after its first '>' and drops the line end that follows.
  const std::string text = kChatLinePrefix + line + kChatLineEnd;
  Bytes body = BytesOf(head);
  // The extra byte is the terminator that must follow the text. The line "hi" becomes 7 bytes
  // here: the prefix, the two letters, CR, LF and the zero, after a 36-byte head.
  PutBytes(body, text.c_str(), text.size() + 1);
  m_log.Line("chat" + Conn(session) + " user=" + std::to_string(place->userId) + " len=" + std::to_string(line.size()));
  Lobby::PushToOthers(*m_lobby.TableOf(session), 0, kNtfChatEx, body, link);
}

Reply TableActions::IsPlaying(SessionId session) const {
  // Reply data would overwrite the client's room option word, so neither answer has any.
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  const Table* table = place == nullptr ? nullptr : m_lobby.FindTable(place->table);
  // A client at no table gets the same answer as one whose table is between hands.
  return Reply{table != nullptr && table->HandRunning() ? kRcHandRunning : kRcSuccess, {}};
}

Reply TableActions::CardsInfo(SessionId session, const Request& request) const {
  if (!LongEnough(session, request, kCardsInfoRequestSize)) return Reply{kRcInvalidParam, {}};
  if (m_lobby.PlaceOf(session) == nullptr) return Reply{kRcInvalidParam, {}};
  return Reply{kRcSuccess, BytesOf(TING_INFO{})};
}

void TableActions::QueryActivity(SessionId session, const Request& request, ClientLink& link) {
  if (!LongEnough(session, request, sizeof(ACTIVITY_QUERY))) return;
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  if (place == nullptr) return;
  ACTIVITY_QUERY answer;
  answer.nRoomID = m_lobby.FindTable(place->table)->RoomId();
  answer.nTableNO = place->table;
  answer.nChairNO = place->chair;
  answer.nUserID = place->userId;
  link.Push(session, kNtfActivity, BytesOf(answer));
}

}  // namespace testserver
