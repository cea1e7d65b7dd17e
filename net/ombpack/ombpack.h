// Free functions of the socket library: the socket window class, request records, the
// greeting, connection state, address lookup and the unpacking of joined messages.
#pragma once

#include "net/ombpack/CBuffer.h"
#include "net/ombpack/SocketRecords.h"

// Registers / unregisters the hidden window class "Omb Socket Window" of the socket
// workers. The application registers it once before the first connection. Nonzero on success.
BOOL OMB_RegisterSocketWndClass();
BOOL OMB_UnregisterSocketWndClass();
constexpr const char* OMB_SOCKET_WND_CLASS = "Omb Socket Window";

// Frees the record's body (array-delete) and sets pDataPtr to null; not the record itself.
void OMB_FreeRequestData(REQUEST* request);
// Frees a posted WM_OMB_NOTIFY pair (either may be null): the body, then both records.
void OMB_FreeNotify(SOCKET_CONTEXT* context, REQUEST* request);

// "Hello! Game Channel."; the length is 20, the connection sends length + 1 (the zero too).
const char* OMB_GetGreeting();
int OMB_GetGreetingLength();

// Seconds since the socket connected; -1 for INVALID_SOCKET or a socket not connected.
// Every other handle, 0 included, is a real socket.
int OMB_GetConnectionAge(SOCKET socket);
BOOL OMB_IsSocketConnected(SOCKET socket);

// Fills an IPv4 address: empty host = any address; a dotted address as it is; otherwise
// the first address of a lookup. 0 (WSAEINVAL) when the lookup fails.
BOOL OMB_ResolveAddress(const char* host, int port, sockaddr_in* address);

// Joins the [u32 length][chunk] pieces that follow `offset` in `pieces` into `out`.
// False for a negative length, a length above `maxChunk` (logged), a piece cut short or
// no piece at all.
bool OMB_DecomposeChunks(const CBuffer& pieces, int offset, int maxChunk, CBuffer& out);
// Cuts `packed` into [u32 length][chunk] pieces of at most `maxChunk` bytes.
void OMB_ComposeChunks(const CBuffer& packed, int maxChunk, CBuffer& pieces);

// Turns a joined message (SOCKET_CONTEXT, then the pieces) into new records, unpacking
// with the key and the layers' own flags. The body length must fit the bytes unpacked.
// On failure returns false and creates nothing; on success the caller owns both records.
bool OMB_UnpackMessage(const CBuffer& joined, const BYTE* key, int keyBits, int maxChunk, SOCKET_CONTEXT** context,
                       REQUEST** request);
