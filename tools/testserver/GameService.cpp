/*
 * Routes each client request by its id to the lobby, the game actions or the safe box, and answers
 * the simple ones itself from settings or with fixed replies. An id without a case gives an empty
 * optional instead of a reply. Describe turns the same requests into log text, reading the body
 * through BodyReader, so it can be used on a body whose length nobody has checked.
 */
#include "tools/testserver/GameService.h"

#include <chrono>

namespace testserver {
namespace {

// The leading space lets fields be chained straight onto a log line; a value the body does not
// reach prints as "?", for example " chair=?".
std::string Field(const char* name, std::optional<int32_t> value) {
  return std::string(" ") + name + "=" + (value ? std::to_string(*value) : "?");
}

}  // namespace

// Only logs and reports a short body; the caller decides what follows. The activity request is
// refused, while a pulse or an error report is still answered with success. A longer body passes.
bool GameService::LongEnough(SessionId session, const Request& request, size_t need) const {
  if (request.body.size() >= need) return true;
  m_log.Line("short conn=" + std::to_string(session) + " id=" + std::to_string(request.id) +
             " len=" + std::to_string(request.body.size()) + " need=" + std::to_string(need));
  return false;
}

std::optional<Reply> GameService::OnRequest(SessionId session, const Request& request, ClientLink& link) {
  switch (request.id) {
    case kReqEnterGame:
      return m_lobby.Enter(session, request, link);
    case kReqLeaveGame:
    case kReqLogoffGame:
      return m_lobby.LeaveRequest(session, request, link);
    case kReqStartGameEx:
    case kReqReadyToStart:
    case kReqStartGame:
      return m_actions.Start(session, request, link);
    case kReqChatEx:
      // The answer is success with an empty body, whatever came of the chat; QueryActivity below
      // is treated alike.
      m_actions.Chat(session, request, link);
      return Reply{kRcSuccess, {}};
    case kReqIsGamePlaying:
      return m_actions.IsPlaying(session);
    case kReqQueryActivity:
      m_actions.QueryActivity(session, request, link);
      return Reply{kRcSuccess, {}};
    case kReqCardsInfo:
      return m_actions.CardsInfo(session, request);
    case kReqQuerySafeBox:
    case kReqTakeFromSafeBox:
    case kReqSaveToSafeBox:
    case kReqSafeBoxRandom: {
      // The steady clock does not jump when the system time is set, so differences between these
      // millisecond values stay meaningful.
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      return m_safeBoxRequests.Handle(session, request, link,
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    case kReqCheckVersion: {
      // The body gets its full size first because SetInt does no bounds check. Major goes to
      // offset 0, minor to offset 4, and the rest stays zero.
      Reply reply{kRcSuccess, Bytes(kVersionReplySize, 0)};
      SetInt(reply.body, 0, m_settings.versionMajor);
      SetInt(reply.body, 4, m_settings.versionMinor);
      return reply;
    }
    case kReqActivityConfig:
      // No activities: switch 0, no entries, an empty text.
      if (!LongEnough(session, request, kActivityRequestSize)) return Reply{kRcInvalidParam, {}};
      return Reply{kRcSuccess, Bytes(kActivityReplySize, 0)};
    case kReqPulse:
      LongEnough(session, request, kPulseSize);
      return Reply{kRcSuccess, {}};
    case kReqReportNotifyError:
      // The client could not handle a notification: a fault the tests look for.
      LongEnough(session, request, kNotifyErrorSize);
      // Describe starts with a space for this id, so its text follows the connection number
      // directly.
      m_log.Line("client-error conn=" + std::to_string(session) + Describe(request));
      return Reply{kRcSuccess, {}};
    case kReqMatchCheck:
    case kReqUnused201180:
      return Reply{kRcSuccess, {}};
    default:
      return std::nullopt;
  }
}

// The offsets depend on the request: the table is at 16 when entering but at 8 when leaving or
// starting. An enter body cut to 20 bytes still shows user, room and table, then "chair=?
// lookon=?".
std::string GameService::Describe(const Request& request) const {
  const BodyReader body(request.body);
  switch (request.id) {
    case kReqEnterGame:
      return Field("user", body.Int(0)) + Field("room", body.Int(12)) + Field("table", body.Int(16)) +
             Field("chair", body.Int(20)) + Field("lookon", body.Int(56));
    case kReqActivityConfig:
      return Field("user", body.Int(0)) + Field("room", body.Int(4));
    case kReqLeaveGame:
    case kReqLogoffGame:
      return Field("user", body.Int(0)) + Field("table", body.Int(8)) + Field("chair", body.Int(12)) +
             Field("other", body.Int(16));
    case kReqStartGameEx:
    case kReqReadyToStart:
    case kReqStartGame:
    case kReqIsGamePlaying:
    case kReqChatEx:
      return Field("user", body.Int(0)) + Field("table", body.Int(8)) + Field("chair", body.Int(12));
    case kReqQuerySafeBox:
    case kReqSafeBoxRandom:
      return Field("user", body.Int(0));
    case kReqTakeFromSafeBox:
    case kReqSaveToSafeBox:  // never the answer: it is derived from the protection password
      return Field("user", body.Int(0)) + Field("amount", body.Int(20)) + Field("direction", body.Int(84));
    case kReqPulse:
      return Field("user", body.Int(0)) + Field("avg", body.Int(4)) + Field("max", body.Int(8));
    case kReqReportNotifyError:
      return Field("user", body.Int(0)) + Field("room", body.Int(4)) + Field("table", body.Int(8)) +
             Field("chair", body.Int(12)) + Field("notify", body.Int(20)) + Field("sub", body.Int(24)) +
             Field("notify_len", body.Int(28));
    // Requests without fields listed here, such as the version check, add nothing to the log line.
    default:
      return {};
  }
}

}  // namespace testserver
