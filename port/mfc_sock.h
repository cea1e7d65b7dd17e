// CAsyncSocket: a socket whose events arrive as virtual calls on the thread that created
// (or attached) it, through that thread's hidden socket window; the thread must pump
// messages for them to come. Built on WSAAsyncSelect, with its re-enabling rules.
#pragma once

#include "port/win32.h"

class CAsyncSocket {
 public:
  static constexpr LONG kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

  CAsyncSocket() = default;
  // Closes a socket still held.
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A new socket bound to `port` (0: any) on `address` (null: any), selected for `events`.
  BOOL Create(UINT port = 0, int type = SOCK_STREAM, LONG events = kAllEvents, LPCSTR address = nullptr);
  // Takes over an existing socket; notifications then come to this object.
  BOOL Attach(SOCKET socket, LONG events = kAllEvents);
  // Gives the socket up without closing it: no more notifications reach this object.
  SOCKET Detach();
  BOOL AsyncSelect(LONG events = kAllEvents);

  // A dotted address or a host name. FALSE with WSAEWOULDBLOCK while connecting: OnConnect follows.
  virtual BOOL Connect(LPCSTR host, UINT port);
  virtual BOOL Connect(const SOCKADDR* address, int length);
  virtual int Send(const void* bytes, int length, int flags = 0);
  virtual int Receive(void* bytes, int length, int flags = 0);
  virtual void Close();
  BOOL Listen(int backlog = 5);
  virtual BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr);
  BOOL GetPeerName(SOCKADDR* address, int* length);
  BOOL ShutDown(int how = SD_SEND);
  static int GetLastError() { return WSAGetLastError(); }

  operator SOCKET() const { return m_hSocket; }

  // Notifications, each with the event's error code (0 when none).
  virtual void OnReceive(int error) { (void)error; }
  virtual void OnSend(int error) { (void)error; }
  virtual void OnConnect(int error) { (void)error; }
  virtual void OnClose(int error) { (void)error; }
  virtual void OnAccept(int error) { (void)error; }
  virtual void OnOutOfBandData(int error) { (void)error; }

  SOCKET m_hSocket = INVALID_SOCKET;

 private:
  void Register();
  void Unregister();
  DWORD m_dwThread = 0;  // the thread whose window receives this socket's events
};
