// What the main window does with each push the communication thread relays (message 2025):
// drops pushes of a closed connection, turns the pseudo-notifications into the lost-
// connection message, dispatches the rest under the engine frame lock, reports a handler
// that throws to the server (request 201162), records the notification as the last one and
// shows the message boxes the dispatch asked for once the lock is released.
// UI thread only.
#pragma once

#include "net/ombpack/SocketRecords.h"

class CGameConnect;
class CGameNotify;

// The main window's side of a relayed push.
class CNotifyRelayHost {
 public:
  virtual ~CNotifyRelayHost() = default;
  // The engine frame lock, held around the dispatch.
  virtual void LockCore() = 0;
  virtual void UnlockCore() = 0;
  // Pseudo-notification 1 (closed by the peer) or 2 (socket or protocol error).
  virtual void OnServerDisconnected(int notifyID) = 0;
  // Called first for every relayed message: the time of the last push.
  virtual void OnPushArrived() {}
};

// Handles one relayed message and frees both records (the body with OMB_FreeRequestData,
// then the records); null records are freed as far as they exist and dispatch nothing.
// Returns TRUE when the notification was dispatched (whether or not a handler threw).
BOOL DispatchRelayedNotify(SOCKET_CONTEXT* context, REQUEST* request, CGameConnect& connection, CGameNotify& notify,
                           CNotifyRelayHost& host);
