/*
 * Performs blocking libcurl transfers and turns their outcome into a WebTransferResult. Each
 * attempt gets a new handle with the shared settings, and the last one goes with its code to
 * Finish, which fills in the result and frees the handle. During the transfer libcurl calls
 * OnData, which passes the bytes to the caller's sink or appends them to the result's body. The
 * Receiver and what it points to must therefore live until curl_easy_perform returns.
 */
#include "voFrameNT/WebTransfer.h"

#include <curl/curl.h>

#include <mutex>

namespace {

constexpr long kConnectTimeoutMs = 3000;
// Neither transfer may hang the caller for ever (the POST blocks the UI thread).
constexpr long kTransferTimeoutMs = 30000;

// Must come before the first curl_easy_init, which would otherwise do the global set-up itself.
// Threads that arrive together wait here until the one set-up is done.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Receiver {
  const WebChunkSink* sink = nullptr;
  std::string* body = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* receiver = static_cast<Receiver*>(user);
  const size_t length = size * count;
  // A sink that is an empty std::function counts as none, so the bytes then collect in the body.
  if (receiver->sink != nullptr && *receiver->sink) {
    // Returning fewer bytes than delivered makes libcurl abort with a write error, so a sink's
    // false ends as a failed transfer with an error text.
    return (*receiver->sink)(data, length) ? length : 0;
  }
  receiver->body->append(data, length);
  return length;
}

// A handle with the settings both transfers share.
CURL* NewHandle(const std::string& url, Receiver* receiver) {
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for time-outs, which do not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, receiver);
  return curl;
}

void Finish(CURL* curl, CURLcode code, WebTransferResult& result) {
  // The code tells about the transfer and not the HTTP status: a 404 answer also gets here, with
  // transferred true and status 404.
  if (code == CURLE_OK) {
    result.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  } else {
    result.error = curl_easy_strerror(code);
  }
  curl_easy_cleanup(curl);
}

}  // namespace

WebTransferResult WebGet(const std::string& url, const WebChunkSink& sink) {
  WebTransferResult result;
  Receiver receiver{&sink, &result.body};
  CURL* curl = NewHandle(url, &receiver);
  if (curl == nullptr) {
    result.error = "no transfer handle";
    return result;
  }
  Finish(curl, curl_easy_perform(curl), result);
  return result;
}

WebTransferResult WebPost(const std::string& url, const std::string& body, const char* const* headers) {
  WebTransferResult result;
  CURLcode code = CURLE_COULDNT_CONNECT;
  CURL* curl = nullptr;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Drops what a broken first attempt may have received, so the body holds the bytes of one
    // answer only.
    result.body.clear();
    Receiver receiver{nullptr, &result.body};
    curl = NewHandle(url, &receiver);
    if (curl == nullptr) {
      result.error = "no transfer handle";
      return result;
    }
    curl_slist* list = nullptr;
    for (const char* const* h = headers; h != nullptr && *h != nullptr; ++h) list = curl_slist_append(list, *h);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so body must stay unchanged during the transfer. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    code = curl_easy_perform(curl);
    // The handle only refers to the list, so it can be freed no earlier than this.
    curl_slist_free_all(list);
    const bool connectFailed = code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT;
    // Leaves before the clean-up below, so the final handle is still alive for Finish; a handle
    // given up for a retry is freed here.
    if (!connectFailed || attempt == 1) break;
    curl_easy_cleanup(curl);
    curl = nullptr;
  }
  Finish(curl, code, result);
  return result;
}
