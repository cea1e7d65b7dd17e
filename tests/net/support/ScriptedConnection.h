// A connection whose request routine is a script: it records every request (id, body bytes,
// whether it waits) and answers with the next scripted reply, so the senders' bodies and
// their handling of each reply can be checked without a server.
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "net/GameRequest.h"

namespace nettest {

struct SentRequest {
  int id = 0;
  std::vector<BYTE> body;
  BOOL needReply = FALSE;
};

struct ScriptedReply {
  BOOL sent = TRUE;
  int code = 10;
  std::vector<BYTE> data;
};

// Little-endian words as bytes.
inline std::vector<BYTE> Words(std::initializer_list<int32_t> words) {
  std::vector<BYTE> out(words.size() * 4);
  size_t i = 0;
  for (int32_t w : words) std::memcpy(out.data() + 4 * i++, &w, 4);
  return out;
}

class ScriptedConnection : public CGameRequest {
 public:
  BOOL ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode, void*& replyData,
                      BOOL needReply) override {
    SentRequest sent;
    sent.id = requestId;
    if (body && length > 0) sent.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + length);
    sent.needReply = needReply;
    requests.push_back(sent);
    replyData = nullptr;
    ScriptedReply reply;
    if (!replies.empty()) {
      reply = replies.front();
      replies.pop_front();
    }
    if (!reply.sent) {
      replyCode = RC_TIMEOUT;
      text = "请求处理超时。";
      length = 0;
      return FALSE;
    }
    replyCode = needReply ? reply.code : 0;
    length = 0;
    if (needReply && !reply.data.empty()) {
      BYTE* copy = new BYTE[reply.data.size()];
      std::memcpy(copy, reply.data.data(), reply.data.size());
      replyData = copy;
      length = static_cast<int>(reply.data.size());
    }
    if (needReply) GetResponseText(text, replyCode);
    return TRUE;
  }

  void Answer(int code, std::vector<BYTE> data = {}) { replies.push_back(ScriptedReply{TRUE, code, std::move(data)}); }
  void TimeOut() { replies.push_back(ScriptedReply{FALSE, 0, {}}); }
  const SentRequest& Last() const { return requests.back(); }

  std::vector<SentRequest> requests;
  std::deque<ScriptedReply> replies;
};

}  // namespace nettest
