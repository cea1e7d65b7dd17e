/*
 * Takes ownership of both records before any test, so every early return frees them. The handler
 * runs in an inner block under the frame lock; the error report, the saved record and the message
 * boxes follow with the lock released and the body still alive.
 */
#include "net/NotifyRelay.h"

#include <exception>
#include <memory>

#include "net/GameConnect.h"
#include "net/GameNotify.h"
#include "net/ombpack/OMBLog.h"
#include "net/ombpack/ombpack.h"

namespace {

// The body goes first, while the record pointing to it still exists. unique_ptr does not call this
// for a null request.
struct RequestDeleter {
  void operator()(REQUEST* request) const {
    OMB_FreeRequestData(request);
    delete request;
  }
};

// Holds the engine frame lock for one dispatch, also when a handler throws.
class CoreLock {
 public:
  explicit CoreLock(CNotifyRelayHost& host) : m_host(host) { m_host.LockCore(); }
  ~CoreLock() { m_host.UnlockCore(); }
  CoreLock(const CoreLock&) = delete;
  CoreLock& operator=(const CoreLock&) = delete;

 private:
  CNotifyRelayHost& m_host;
};

}  // namespace

BOOL DispatchRelayedNotify(SOCKET_CONTEXT* context, REQUEST* request, CGameConnect& connection, CGameNotify& notify,
                           CNotifyRelayHost& host) {
  std::unique_ptr<SOCKET_CONTEXT> ownedContext(context);
  std::unique_ptr<REQUEST, RequestDeleter> ownedRequest(request);
  host.OnPushArrived();
  if (!context || !request) return FALSE;
  if (context->nToken != connection.GetToken()) return FALSE;  // a connection since closed

  const int id = request->head.nRequest;
  // These two ids never reach SaveLastNotify, so the last record stays as it was.
  if (id == OMB_NOTIFY_CLOSED || id == OMB_NOTIFY_FAILED) {
    host.OnServerDisconnected(id);
    return FALSE;
  }

  const BYTE* data = request->pDataPtr;
  // Without a body the length is 0, whatever nDataLen says.
  const int length = data ? request->nDataLen : 0;
  BOOL threw = FALSE;
  {
    // Declared outside the try, so the catch blocks also log under the lock.
    CoreLock lock(host);
    try {
      notify.OnNotify(id, data, length);
    } catch (const std::exception& e) {
      threw = TRUE;
      OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_ERROR);
      OMBLog_Printf(&pos, "notification %d: handler failed: %s", id, e.what());
    } catch (...) {
      threw = TRUE;
      OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_ERROR);
      OMBLog_Printf(&pos, "notification %d: handler failed", id);
    }
  }
  // The report runs before the record is replaced, so it carries the previous notification.
  if (threw) connection.GC_ReportNotifyError(id, data, length);
  notify.SaveLastNotify(id, data, length);
  notify.ShowPendingMessageBoxes();
  return TRUE;
}
