// HTTP transfers of the application over libcurl: fetching a file and posting a JSON body.
// Only http and https are spoken, redirects are not followed, and https peers are checked
// against the system's certificate store (peer and host name). Blocking; any thread.
#pragma once

#include <functional>
#include <string>

struct WebTransferResult {
  bool transferred = false;  // a complete answer came (of any status)
  long status = 0;           // the HTTP status, 0 without an answer
  std::string body;          // the answer's bytes (GET without a sink, POST)
  std::string error;         // libcurl's text when the transfer failed (never the address)
};

// Receives the answer's bytes as they arrive; false stops the transfer.
using WebChunkSink = std::function<bool(const char* data, size_t length)>;

// GET of `url`; with a sink the body goes to it and not into the result.
WebTransferResult WebGet(const std::string& url, const WebChunkSink& sink);

// POST of `body` with the given header lines, a 3000 ms connect time-out and one more
// connect attempt after a failed one.
WebTransferResult WebPost(const std::string& url, const std::string& body, const char* const* headers);
