// The hall's side of the protocol with one client: answers the sign requests, sends the enter
// data when the client's main window announces itself, sends the other hall blocks when asked,
// and writes every message and block of the client to the hall log. UI thread only: it runs
// inside the hall window's procedure.
#pragma once

#include <deque>
#include <string>

#include "port/win32.h"
#include "tools/testhall/HallCipher.h"
#include "tools/testhall/HallLog.h"
#include "tools/testhall/HallSeat.h"

namespace testhall {

struct HallSettings {
  HallSeat seat;
  bool match = false;        // kind 1 carries the match enter data
  bool autoEnter = true;     // send kind 1 as soon as the main window announces itself
  int players = 1;           // seated players in the game enter data (the own one first)
  std::string matchName = "周末赛";
  int noticePeriod = 0;      // match notice download period in seconds
  std::string sign = "0123456789abcdef0123456789abcdef";
  int32_t signUserID = 0;    // the user the sign answer names; 0: the seat's user
  UINT signDelayMs = 0;      // answer sign requests this much later (a late answer)
};

// Window handles in the hall's records and messages are 32-bit values.
uint32_t HandleValue(HWND hwnd);
HWND HandleFromValue(uint32_t value);

class HallSession {
 public:
  // Timer of the hall window that answers delayed sign requests.
  static constexpr UINT_PTR kSignTimer = 2;
  static constexpr UINT kSendTimeoutMs = 5000;

  HallSession(HallSettings settings, const HallCipher& cipher, HallLog& log)
      : m_settings(std::move(settings)), m_cipher(cipher), m_log(log) {}

  // The hall window that messages are received on and sent from.
  void Attach(HWND hallWnd) { m_hallWnd = hallWnd; }
  HWND HallWnd() const { return m_hallWnd; }
  // The client's main window as it announced itself (37125/37144); NULL before.
  HWND ClientWnd() const { return m_clientWnd; }
  const HallSettings& Settings() const { return m_settings; }

  // Handles a message of the hall protocol; false for any other message.
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Runs one control command (see HallControl.h for the words). False, with a log line,
  // for an unknown or malformed command. "quit" is not handled here.
  bool RunCommand(const std::string& line);

 private:
  void OnClientWindow(HWND client, bool match, int32_t value);
  void OnGetSign(HWND replyTo, uint32_t requestID);
  void AnswerSign(HWND replyTo, uint32_t requestID);
  void OnSignTimer();
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
  // Enciphers `plain`, sends it as `kind` to the client's main window and logs the result.
  bool SendToClient(ULONG_PTR kind, const Bytes& plain, const std::string& what);
  bool SendBlock(HWND to, ULONG_PTR kind, const Bytes& plain, const std::string& what);
  bool SendEnterData(bool match);

  struct PendingSign {
    HWND replyTo;
    uint32_t requestID;
    DWORD dueTick;
  };

  HallSettings m_settings;
  const HallCipher& m_cipher;
  HallLog& m_log;
  HWND m_hallWnd = nullptr;
  HWND m_clientWnd = nullptr;
  std::deque<PendingSign> m_pendingSigns;
};

}  // namespace testhall
