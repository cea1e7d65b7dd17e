/*
 * Posts a JSON text through WebPost and hands the answer back as one line of text. A null address
 * or json goes out as an empty string.
 */
#include "voFrameNT/HttpRequestPost.h"

#include <string>

#include "net/ombpack/OMBLog.h"
#include "voFrameNT/WebAddress.h"
#include "voFrameNT/WebTransfer.h"

CString ExecHttpRequestPost(const char* address, const char* json) {
  // The closing nullptr ends the list, as no count is passed with it; new headers go before it.
  static const char* const kHeaders[] = {"Content-Type:   application/json", "User-Agent: MSIE 6.0", "Accept:   */*",
                                         nullptr};
  const std::string url = address != nullptr ? address : "";
  const WebTransferResult result = WebPost(url, json != nullptr ? json : "", kHeaders);
  // The query may carry the user's id and sign: logs show the address without it.
  const CString shown = UrlWithoutQuery(address);
  // Logs without returning, so a failed transfer with an empty body writes the second log line
  // below as well.
  if (!result.transferred) {
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
    OMBLog_Printf(&pos, "ExecHttpRequestPost catch:%s retcode:%d error: %d (%s)", (LPCTSTR)shown,
                  static_cast<int>(result.status), static_cast<int>(GetLastError()), result.error.c_str());
  }
  std::string joined;
  joined.reserve(result.body.size());
  for (char c : result.body) {
    // Drops both break characters wherever they stand: "ab\r\ncd" becomes "abcd", with no space
    // put in between.
    if (c != '\r' && c != '\n') joined += c;
  }
  if (joined.empty()) {
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
    OMBLog_Printf(&pos, "ExecHttpRequestPost urlPath:%s retcode:%d error: %d", (LPCTSTR)shown,
                  static_cast<int>(result.status), static_cast<int>(GetLastError()));
  }
  return CString(joined.data(), static_cast<int>(joined.size()));
}
