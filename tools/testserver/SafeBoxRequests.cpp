/*
 * Answers the safe-box requests by checking the body and the sender's place, then using the
 * SafeBox and the lobby's table. Query and Challenge work on the box alone, while Transfer changes
 * both the box and the chair. Transfer therefore makes every check before its first change, so
 * that a refusal leaves both amounts as they were. Refusals go through Refuse, which logs them,
 * except the plain answer that a user has no password.
 */
#include "tools/testserver/SafeBoxRequests.h"

#include <cstring>

#include "tools/testserver/SafeBoxRecords.h"

namespace testserver {

Reply SafeBoxRequests::Handle(SessionId session, const Request& request, ClientLink& link, int64_t nowMs) {
  switch (request.id) {
    case kReqQuerySafeBox:
      return Query(session, request);
    case kReqSafeBoxRandom:
      return Challenge(session, request);
    // Ids other than the two above arrive here, and Transfer treats each one that is not a take as
    // a save.
    default:
      return Transfer(session, request, link, nowMs);
  }
}

// The reason goes last because it contains spaces and runs to the end of the log line. A limit,
// when given, becomes the reply body; otherwise the body is empty.
Reply SafeBoxRequests::Refuse(SessionId session, const Request& request, int32_t code, const std::string& why,
                              std::optional<int32_t> limit) const {
  m_log.Line("safebox-refused conn=" + std::to_string(session) + " id=" + std::to_string(request.id) +
             " code=" + std::to_string(code) + " reason=" + why);
  Reply reply{code, {}};
  if (limit) PutInt(reply.body, *limit);  // the refusal texts show the room's limit
  return reply;
}

Reply SafeBoxRequests::Query(SessionId session, const Request& request) {
  const auto user = BodyReader(request.body).Int(offsetof(SAFEBOX_QUERY, nUserID));
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  // Must come before *user is used: only a body of full length is sure to hold the id.
  if (request.body.size() < sizeof(SAFEBOX_QUERY)) return Refuse(session, request, kRcInvalidParam, "body too short");
  if (place == nullptr || *user != place->userId) return Refuse(session, request, kRcInvalidParam, "not the sender's user");
  SAFEBOX_BALANCE balance;
  balance.nUserID = place->userId;
  balance.nBalance = m_box.Balance(place->userId);
  return Reply{kRcSuccess, BytesOf(balance)};
}

Reply SafeBoxRequests::Challenge(SessionId session, const Request& request) {
  const auto user = BodyReader(request.body).Int(offsetof(SAFEBOX_QUERY, nUserID));
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  if (request.body.size() < sizeof(SAFEBOX_QUERY)) return Refuse(session, request, kRcInvalidParam, "body too short");
  if (place == nullptr || *user != place->userId) return Refuse(session, request, kRcInvalidParam, "not the sender's user");
  const std::optional<int32_t> random = m_box.IssueChallenge(place->userId);
  // An ordinary outcome, so it is sent directly and leaves no safebox-refused line.
  if (!random) return Reply{kRcNoProtectionPassword, {}};  // the client then takes with answer 0
  SAFEBOX_RANDOM reply;
  reply.nUserID = place->userId;
  reply.nRandom = *random;
  return Reply{kRcSuccess, BytesOf(reply)};
}

Reply SafeBoxRequests::Transfer(SessionId session, const Request& request, ClientLink& link, int64_t nowMs) {
  if (request.body.size() < sizeof(SAFEBOX_TRANSFER)) return Refuse(session, request, kRcInvalidParam, "body too short");
  SAFEBOX_TRANSFER transfer;
  // The body is plain bytes with no promised alignment, so it is copied into the record rather
  // than cast. The copy keeps the bytes as they are, which matches the little-endian protocol on a
  // little-endian machine.
  std::memcpy(&transfer, request.body.data(), sizeof transfer);
  const bool take = request.id == kReqTakeFromSafeBox;
  const Lobby::Place* place = m_lobby.PlaceOf(session);
  if (place == nullptr || place->lookOn || transfer.nUserID != place->userId)
    return Refuse(session, request, kRcInvalidParam, "not the sender's seated user");
  // The id and the direction must agree: 200041 goes with 2 and 200042 with 1.
  if (transfer.nDirection != (take ? kDirectionTake : kDirectionSave))
    return Refuse(session, request, kRcInvalidParam, "direction " + std::to_string(transfer.nDirection));
  Table& table = *m_lobby.TableOf(session);
  if (table.HandRunning()) return Refuse(session, request, kRcTransferDuringHand, "a hand is running");
  const int32_t amount = transfer.nAmount;
  if (amount <= 0) return Refuse(session, request, kRcInvalidParam, "amount " + std::to_string(amount));

  const int32_t user = place->userId;
  const int32_t silver = table.At(place->chair).player.nSilver;
  // 64 bits wide, because the sum of two large 32-bit amounts can pass INT32_MAX: 2000000000 +
  // 2000000000 is 4000000000.
  int64_t after = 0;
  if (take) {
    // For a user with a password this spends the challenge, so a take refused further down needs a
    // new one before it is tried again. The refusals above leave the challenge in place.
    const int32_t check = m_box.CheckAnswer(user, transfer.nAnswer, nowMs);
    if (check != kRcSuccess)
      return Refuse(session, request, check, check == kRcAnswerLockedOut ? "locked after wrong answers" : "wrong answer");
    after = int64_t{silver} + amount;
    // Together with amount > 0 this covers both of Withdraw's conditions, which is why its result
    // is not looked at below.
    if (amount > m_box.Balance(user)) return Refuse(session, request, kRcNotEnoughSilver, "the box holds less");
    // A maximum of 0 means none. With a maximum of 5000 and 4000 at the chair, taking 1000 passes,
    // while 1001 is refused with 5000 in the reply.
    if (m_room.maxSilver > 0 && after > m_room.maxSilver)
      return Refuse(session, request, kRcAboveRoomMaximum, "above the room maximum", m_room.maxSilver);
    if (after > INT32_MAX) return Refuse(session, request, kRcInvalidParam, "silver would overflow");
    m_box.Withdraw(user, amount);
  } else {
    after = int64_t{silver} - amount;
    if (after < 0) return Refuse(session, request, kRcNotEnoughSilver, "the chair holds less");
    // The limit applies to what stays at the chair: with a minimum of 1000 and 5000 held, 4000 may
    // be saved but not 4001.
    if (after < m_room.minSilver) return Refuse(session, request, kRcBelowRoomMinimum, "below the room minimum", m_room.minSilver);
    // Deposit checks and changes in one call, so it stands after the other refusals; a later one
    // would leave the box credited and the chair unchanged.
    if (!m_box.Deposit(user, amount)) return Refuse(session, request, kRcInvalidParam, "the box would overflow");
  }
  // The checks in both branches keep the result within int32_t, so the cast loses nothing.
  table.SetSilver(place->chair, static_cast<int32_t>(after));
  m_log.Line(std::string("safebox-") + (take ? "take" : "save") + " conn=" + std::to_string(session) +
             " user=" + std::to_string(user) + " amount=" + std::to_string(amount) + " silver=" +
             std::to_string(after) + " balance=" + std::to_string(m_box.Balance(user)));

  PLAYER_SILVER pushed;
  pushed.nUserID = user;
  pushed.nChairNO = place->chair;
  pushed.nKind = take ? kSilverTaken : kSilverSaved;
  pushed.nAmount = amount;
  pushed.nSilver = static_cast<int32_t>(after);
  // The reply below has an empty body, so the new silver is carried by this push and not by the
  // reply.
  Lobby::PushToOthers(table, 0, kNtfPlayerSilver, BytesOf(pushed), link);
  return Reply{kRcSuccess, {}};
}

}  // namespace testserver
