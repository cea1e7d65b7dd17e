/*
 * Plays the hall's side of the window-message exchange with the client. OnMessage passes incoming
 * messages to their handlers; a client that announces its window is remembered and, with autoEnter
 * set, gets its enter data at once. Typed commands act on that remembered window, so they deliver
 * nothing before the announcement. Sign answers go to the window that asked, either directly or
 * from a queue driven by a timer. Both ways end in SendBlock, which enciphers, sends and logs.
 */
#include "tools/testhall/HallSession.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "tools/testhall/ClientBlocks.h"
#include "tools/testhall/HallBlocks.h"

namespace testhall {
namespace {

std::string HandleText(HWND hwnd) { return std::to_string(HandleValue(hwnd)); }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A decimal argument; false when it is not a whole number.
bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

}  // namespace

// Takes the low 32 bits, which are the significant part of a window handle in 64-bit processes
// too, so that a handle can go as a number into blocks and log lines.
uint32_t HandleValue(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }

HWND HandleFromValue(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// Returns whether the message was handled; the answer for its sender goes to `result`, which is 0
// for everything but WM_COPYDATA.
bool HallSession::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case kMsgGameWnd:
      OnClientWindow(reinterpret_cast<HWND>(wParam), false, static_cast<int32_t>(lParam));
      return true;
    case kMsgMatchWnd:
      OnClientWindow(reinterpret_cast<HWND>(wParam), true, static_cast<int32_t>(lParam));
      return true;
    case kMsgHallGetSign:
      OnGetSign(reinterpret_cast<HWND>(wParam), static_cast<uint32_t>(lParam));
      return true;
    case kMsgChangeClothing:
      m_log.Write("change-clothing user=" + std::to_string(static_cast<int32_t>(wParam)));
      return true;
    case kMsgBecomeMember:
      m_log.Write("become-member user=" + std::to_string(static_cast<int32_t>(wParam)));
      return true;
    case WM_COPYDATA:
      *result = OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return true;
    case WM_TIMER:
      if (wParam != kSignTimer) return false;
      OnSignTimer();
      return true;
    default:
      return false;
  }
}

// A later announcement replaces the earlier window, and commands then go to the new one. `match`
// and `value` only shape the log line: the kind of enter data follows the settings.
void HallSession::OnClientWindow(HWND client, bool match, int32_t value) {
  m_clientWnd = client;
  m_log.Write(std::string(match ? "match-wnd wnd=" : "game-wnd wnd=") + HandleText(client) +
              (match ? " user=" : " table=") + std::to_string(value));
  if (m_settings.autoEnter) SendEnterData(m_settings.match);
}

void HallSession::OnGetSign(HWND replyTo, uint32_t requestID) {
  m_log.Write("get-sign reply=" + HandleText(replyTo) + " id=" + std::to_string(requestID));
  if (m_settings.signDelayMs == 0) return AnswerSign(replyTo, requestID);
  m_pendingSigns.push_back({replyTo, requestID, GetTickCount() + m_settings.signDelayMs});
  // Setting the same timer id again restarts the one timer, so several requests may be due by the
  // time it fires.
  SetTimer(m_hallWnd, kSignTimer, m_settings.signDelayMs, nullptr);
}

void HallSession::OnSignTimer() {
  const DWORD now = GetTickCount();
  // The signed difference stays right when the tick count wraps: with now 0xFFFFFFF0 and due 0x10
  // it is -32, so not yet due. Looking at the front is enough, because all requests wait equally
  // long and so are queued in order of their due time.
  while (!m_pendingSigns.empty() && static_cast<int32_t>(now - m_pendingSigns.front().dueTick) >= 0) {
    const PendingSign due = m_pendingSigns.front();
    // The entry leaves the queue before the answer is sent: while SendMessageTimeout waits, this
    // thread can be handed another sent message, and a new request would then change the queue.
    m_pendingSigns.pop_front();
    AnswerSign(due.replyTo, due.requestID);
  }
  // A window timer repeats until it is killed, so while requests remain it simply fires again.
  if (m_pendingSigns.empty()) KillTimer(m_hallWnd, kSignTimer);
}

void HallSession::AnswerSign(HWND replyTo, uint32_t requestID) {
  // A sign user of 0 stands for the seat's own user.
  const int32_t user = m_settings.signUserID != 0 ? m_settings.signUserID : m_settings.seat.userID;
  // The sign is the user's credential for the web pages: the log says only that one went.
  SendBlock(replyTo, kKindHallSign, MakeSignAnswerBlock(user, m_settings.sign, requestID),
            "sign id=" + std::to_string(requestID) + " user=" + std::to_string(user));
}

LRESULT HallSession::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (data == nullptr) return FALSE;
  const auto* raw = static_cast<const BYTE*>(data->lpData);
  // The data is valid only while the message is being handled, so the handlers work on a copy. A
  // null pointer gives an empty block, whatever length comes with it.
  const Bytes block = raw != nullptr ? Bytes(raw, raw + data->cbData) : Bytes();
  const std::string from = " from=" + HandleText(sender);
  switch (data->dwData) {
    case kKindGameClosed:
    case kKindGameClosedDropped:
      m_log.Write(DescribeGameClosed(data->dwData, block) + from);
      // These notices are read as they come, without deciphering. One that is too short is still
      // logged but answered with FALSE.
      return block.size() >= kHallNoticeSize ? TRUE : FALSE;
    case kKindOpenUrl:
    case kKindChangeRoom: {
      Bytes plain;
      // Only the length can be refused here: 20 bytes fail and 32 pass. An empty block passes too
      // and is described as empty.
      if (!m_cipher.Decipher(block, &plain)) {
        m_log.Write("refused kind=" + std::to_string(data->dwData) + " bytes=" + std::to_string(block.size()) +
                    " partial-cipher-block" + from);
        return FALSE;
      }
      m_log.Write((data->dwData == kKindOpenUrl ? DescribeOpenUrl(plain) : DescribeChangeRoom(plain)) + from);
      return TRUE;
    }
    default:
      m_log.Write("copydata kind=" + std::to_string(data->dwData) + " bytes=" + std::to_string(block.size()) + from);
      return FALSE;
  }
}

bool HallSession::SendBlock(HWND to, ULONG_PTR kind, const Bytes& plain, const std::string& what) {
  Bytes cipher = m_cipher.Encipher(plain);
  // The client is told the padded length: 20 plain bytes travel as 32. The log line gives both
  // lengths.
  COPYDATASTRUCT copy = {kind, static_cast<DWORD>(cipher.size()), cipher.data()};
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeout(to, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hallWnd),
                                          reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, kSendTimeoutMs, &answer);
  m_log.Write("sent kind=" + std::to_string(kind) + " " + what + " to=" + HandleText(to) +
              " bytes=" + std::to_string(plain.size()) + " cipher=" + std::to_string(cipher.size()) +
              " delivered=" + (sent != 0 ? "1" : "0") + " result=" + std::to_string(answer));
  // True means that the window handled the message within the timeout; what the client answered
  // appears only in the log, as the result.
  return sent != 0;
}

bool HallSession::SendToClient(ULONG_PTR kind, const Bytes& plain, const std::string& what) {
  if (m_clientWnd == nullptr) {
    m_log.Write("not-sent kind=" + std::to_string(kind) + " no-client-window");
    return false;
  }
  return SendBlock(m_clientWnd, kind, plain, what);
}

bool HallSession::SendEnterData(bool match) {
  const HallSeat& seat = m_settings.seat;
  return match ? SendToClient(kKindEnterData, MakeMatchEnterBlock(seat, m_settings.matchName, m_settings.noticePeriod),
                              "mode=match")
               : SendToClient(kKindEnterData, MakeGameEnterBlock(seat, m_settings.players), "mode=game");
}

bool HallSession::RunCommand(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return true;
  m_log.Write("command " + line);
  const std::string& verb = words[0];
  const HallSeat& seat = m_settings.seat;
  std::vector<int32_t> numbers;
  // Collects the whole numbers after the verb in order and skips other words: "show 10002 3 Guest"
  // gives 10002 and 3, and the name is taken from the last word. A name made only of digits
  // therefore counts as a number.
  for (size_t i = 1; i < words.size(); ++i) {
    int32_t value = 0;
    if (ParseInt(words[i], &value)) numbers.push_back(value);
  }
  const auto number = [&](size_t i, int32_t fallback) { return i < numbers.size() ? numbers[i] : fallback; };
  // The name of a player block is its last word when that is not a number.
  const auto name = [&](const std::string& fallback) {
    int32_t unused = 0;
    return words.size() > 2 && !ParseInt(words.back(), &unused) ? words.back() : fallback;
  };

  if (verb == "enter") {
    // Any second word other than "match" asks for the game data; without one the settings decide.
    const bool match = words.size() > 1 ? words[1] == "match" : m_settings.match;
    return SendEnterData(match);
  }
  // A verb that lacks its numbers matches no branch and ends as a bad command at the bottom.
  if (verb == "looker" && !numbers.empty()) {  // looker <user> [chair] [name]
    const int32_t user = numbers[0];
    return SendToClient(kKindLookerOn,
                        MakePlayerBlock(seat, user, name("旁观" + std::to_string(user)), number(1, seat.chairNO), true),
                        "looker user=" + std::to_string(user));
  }
  if (verb == "show" && !numbers.empty()) {  // show <user> [chair] [name]
    const int32_t user = numbers[0];
    return SendToClient(kKindShowPlayer,
                        MakePlayerBlock(seat, user, name("玩家" + std::to_string(user)), number(1, 0), false),
                        "show user=" + std::to_string(user));
  }
  if (verb == "left" && numbers.size() >= 2) {  // left <user> <chair> [table] [hall window]
    const int32_t user = numbers[0];
    // The own window handle passes through int32_t and back with its bits unchanged, so it can
    // serve as the fallback for a typed number.
    return SendToClient(kKindPlayerLeft,
                        MakePlayerLeftBlock(static_cast<uint32_t>(number(3, static_cast<int32_t>(HandleValue(m_hallWnd)))),
                                            user, number(2, seat.tableNO), numbers[1]),
                        "left user=" + std::to_string(user));
  }
  if (verb == "extra") {  // extra [bytes]
    const int32_t size = number(0, 16);
    // The comma operator logs the command and then returns false. A size within the limits sends
    // that many zero bytes.
    if (size < 0 || size > 65536) return m_log.Write("bad-command " + line), false;
    return SendToClient(kKindExtra, Bytes(static_cast<size_t>(size), 0), "extra");
  }
  if (verb == "close") {  // asks the client to close as a person closing its window would
    // Posting returns without waiting for the client, so a logged 1 means that the message was
    // queued, not that the client has closed.
    const BOOL posted = m_clientWnd != nullptr && PostMessage(m_clientWnd, WM_CLOSE, 0, 0);
    m_log.Write(std::string("posted WM_CLOSE delivered=") + (posted ? "1" : "0"));
    return posted != FALSE;
  }
  m_log.Write("bad-command " + line);
  return false;
}

}  // namespace testhall
