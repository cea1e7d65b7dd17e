// Web addresses: joining a query, the host of an address, the allowed-domain list that
// decides which hosts may receive the user's hall sign, and addresses made fit for a log.
// Any thread (the list is read from its file on each call).
#pragma once

#include <vector>

#include "port/mfc.h"

// The address, then, for a non-empty query, '?' when the address holds none yet, else '&',
// and the query.
CString AppendUrlQuery(const char* address, const char* query);

// The host of an "http://" or "https://" address (any case), lower-cased, without user
// information or port; "" for any other address.
CString UrlHostOf(const char* address);

// The address without its query and fragment: what a log line may show, since a query can
// carry the user's id and sign.
CString UrlWithoutQuery(const char* address);

// The allowed-domain list file: records of 64 bytes, each enciphered with the hall cipher
// and holding one zero-terminated host name. The names in lower case; empty when the file
// cannot be read (a trailing partial record is ignored).
std::vector<CString> LoadAllowedDomainList(const char* path);

// TRUE when `host` is listed, or is below a listed domain ("a.b.example.com" for
// "example.com"). An empty host or list allows nothing.
BOOL IsHostOnDomainList(const char* host, const std::vector<CString>& list);

// TRUE when the address is http(s) and its host is on the web views' allowed-domain list
// (GetAdvertDomainFile): the only addresses the hall sign may be appended to.
BOOL IsSignableAddress(const char* address);
