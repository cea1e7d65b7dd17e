/*
 * Supports the socket connections with window class registration, record clean-up, address lookup
 * and the piece format of messages. OMB_ComposeChunks cuts packed bytes into length-prefixed
 * pieces, and OMB_DecomposeChunks checks and joins such pieces again. OMB_UnpackMessage builds on
 * the latter: it skips the leading SOCKET_CONTEXT, joins the pieces, lets CPackager undo the
 * layers and copies the plain bytes into new records, which OMB_FreeNotify can later free.
 */
#include "net/ombpack/ombpack.h"

#include <cstring>
#include <memory>

#include "net/ombpack/CPackager.h"
#include "net/ombpack/OMBLog.h"

namespace {
constexpr char kGreeting[] = "Hello! Game Channel.";
}

BOOL OMB_RegisterSocketWndClass() {
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = OMB_SOCKET_WND_CLASS;
  // Fails when the class name is already registered, so a second call returns 0.
  return RegisterClass(&wc) != 0;
}

BOOL OMB_UnregisterSocketWndClass() { return UnregisterClass(OMB_SOCKET_WND_CLASS, GetModuleHandle(nullptr)); }

void OMB_FreeRequestData(REQUEST* request) {
  if (request == nullptr || request->pDataPtr == nullptr) return;
  delete[] request->pDataPtr;
  // Makes a second call on the same record harmless; nDataLen keeps its old value.
  request->pDataPtr = nullptr;
}

void OMB_FreeNotify(SOCKET_CONTEXT* context, REQUEST* request) {
  OMB_FreeRequestData(request);
  delete request;
  delete context;
}

const char* OMB_GetGreeting() { return kGreeting; }
int OMB_GetGreetingLength() { return static_cast<int>(sizeof kGreeting) - 1; }

int OMB_GetConnectionAge(SOCKET socket) {
  if (socket == INVALID_SOCKET) return -1;
  int seconds = -1;
  int length = sizeof seconds;
  // For a socket that is not connected the option yields 0xFFFFFFFF, which reads as -1 in a signed
  // int.
  if (getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length) != 0) return -1;
  return seconds < 0 ? -1 : seconds;
}

// An age of 0 is a connection made within the last second, so the test is against -1 and not
// against zero.
BOOL OMB_IsSocketConnected(SOCKET socket) { return OMB_GetConnectionAge(socket) != -1; }

BOOL OMB_ResolveAddress(const char* host, int port, sockaddr_in* address) {
  std::memset(address, 0, sizeof *address);
  address->sin_family = AF_INET;
  address->sin_port = htons(static_cast<USHORT>(port));
  if (host == nullptr || host[0] == '\0') {
    address->sin_addr.s_addr = htonl(INADDR_ANY);
    return TRUE;
  }
  // INADDR_NONE is also the value of the broadcast address, so that text goes on to the lookup as
  // a name would.
  const ULONG dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    address->sin_addr.s_addr = dotted;
    return TRUE;
  }
  const hostent* entry = gethostbyname(host);
  if (entry == nullptr || entry->h_addr_list[0] == nullptr) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  std::memcpy(&address->sin_addr.s_addr, entry->h_addr_list[0], 4);
  return TRUE;
}

// With a maxChunk of 4000, 9000 bytes become pieces of 4000, 4000 and 1000, 9012 bytes in all.
// Empty input gives no pieces, which OMB_DecomposeChunks refuses. maxChunk must be above 0, since
// the loop advances by it.
void OMB_ComposeChunks(const CBuffer& packed, int maxChunk, CBuffer& pieces) {
  pieces.Clear();
  const int total = packed.GetLength();
  for (int at = 0; at < total; at += maxChunk) {
    const int32_t n = std::min(maxChunk, total - at);
    pieces.Append(&n, 4);
    pieces.Append(packed.GetData(at), n);
  }
}

bool OMB_DecomposeChunks(const CBuffer& pieces, int offset, int maxChunk, CBuffer& out) {
  out.Clear();
  const int total = pieces.GetLength();
  int at = offset, count = 0;
  while (total - at > 4) {
    int32_t n;
    std::memcpy(&n, pieces.GetData(at), 4);
    if (n > maxChunk) {
      const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
      OMBLog_Printf(&pos, "packet length error! len = %ld", static_cast<long>(n));
      return false;
    }
    // Comparing with the bytes left, rather than adding n to the position, cannot overflow
    // whatever length is claimed.
    if (n < 0 || n > total - at - 4) return false;
    out.Append(pieces.GetData(at + 4), n);
    at += 4 + n;
    ++count;
  }
  return count > 0;
}

bool OMB_UnpackMessage(const CBuffer& joined, const BYTE* key, int keyBits, int maxChunk, SOCKET_CONTEXT** context,
                       REQUEST** request) {
  *context = nullptr;
  *request = nullptr;
  constexpr int kContext = static_cast<int>(sizeof(SOCKET_CONTEXT));
  // 28 bytes, the request head and the body length word, so a message of 100 unpacked bytes can
  // hold a body of at most 72.
  constexpr int kPlainHead = static_cast<int>(sizeof(REQUEST_HEAD)) + 4;
  if (joined.GetLength() < kContext) return false;
  CBuffer message;
  if (!OMB_DecomposeChunks(joined, kContext, maxChunk, message)) return false;
  CPackager packager(key, keyBits, 0, 0);
  if (!packager.Process(message, OMB_MODE_UNPACK) || message.GetLength() < kPlainHead) return false;
  // The smart pointer frees the record on an early return but not its body, so the body is
  // allocated only after the last check has passed.
  auto req = std::make_unique<REQUEST>();
  std::memcpy(&req->head, message.GetData(), sizeof req->head);
  std::memcpy(&req->nDataLen, message.GetData(sizeof req->head), 4);
  req->pDataPtr = nullptr;
  // The body must lie within what was unpacked; a longer claim is a broken message.
  if (req->nDataLen < 0 || req->nDataLen > message.GetLength() - kPlainHead) return false;
  if (req->nDataLen > 0) {
    req->pDataPtr = new BYTE[req->nDataLen];
    std::memcpy(req->pDataPtr, message.GetData(kPlainHead), static_cast<size_t>(req->nDataLen));
  }
  auto ctx = std::make_unique<SOCKET_CONTEXT>();
  std::memcpy(ctx.get(), joined.GetData(), sizeof *ctx);
  *context = ctx.release();
  *request = req.release();
  return true;
}
