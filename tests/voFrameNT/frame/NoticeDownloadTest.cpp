// The match notice download against a loopback server started by the test.
#include <gtest/gtest.h>

#include <fstream>

#include "voFrameNT/NotifyDownload.h"
#include "voFrameNT/support/LoopbackHttpServer.h"

namespace {

// A file that cannot be opened reads as an empty string, so the expectation of "" after a refused
// download holds whether no file or an empty one is left.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The record starts zeroed, so dwDone is 0 until the download sets it. The text fields are filled
// with their own sizes as limits and stay terminated.
GET_REMOTEFILE RecordFor(const frametest::LoopbackHttpServer& server, const std::string& local) {
  GET_REMOTEFILE record = {};
  std::snprintf(record.szHost, sizeof record.szHost, "%s", server.Host().c_str());
  std::snprintf(record.szPath, sizeof record.szPath, "/notify/game/9.txt");
  std::snprintf(record.szLocalFile, sizeof record.szLocalFile, "%s", local.c_str());
  return record;
}

TEST(NoticeDownload, AcceptsOnlyANoticeAndWritesItWhole) {
  const std::string local = testing::TempDir() + "notice_9.txt";
  // 3017 bytes in all, with the opening tag in capitals and the closing one in small letters, so
  // the check of the tags may not depend on case.
  const std::string big = "<NOTIFY>" + std::string(3000, 'x') + "</notify>";
  struct Case {
    const char* what;
    std::string response;
    bool done;
  } cases[] = {
      {"a notice of several chunks", frametest::LoopbackHttpServer::Ok(big), true},
      {"not a notice", frametest::LoopbackHttpServer::Ok("<html>oops</html>"), false},
      {"too short to be one", frametest::LoopbackHttpServer::Ok("<no"), false},
  };
  for (const Case& c : cases) {
    // Without this the notice written by the first row would still be there and be read as the
    // result of a refused one.
    std::remove(local.c_str());
    frametest::LoopbackHttpServer server({c.response});
    GET_REMOTEFILE record = RecordFor(server, local);
    EXPECT_EQ(DownloadNotifyFile(record), c.done ? TRUE : FALSE) << c.what;
    EXPECT_EQ(record.dwDone, c.done ? 1u : 0u) << c.what;
    EXPECT_EQ(Slurp(local), c.done ? big : "") << c.what;
    // Exactly one request per download: a refused answer is not asked for again.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].rfind("GET /notify/game/9.txt HTTP/1.1", 0), 0u) << c.what;
  }
  std::remove(local.c_str());
}

TEST(NoticeDownload, AServerThatIsNotThereFailsSilently) {
  int port = 0;
  {
    // The server lives just long enough to obtain a port. It is gone when the block ends, so the
    // download then meets a port on which the test no longer listens.
    frametest::LoopbackHttpServer gone({});
    port = gone.Port();
  }
  GET_REMOTEFILE record = {};
  std::snprintf(record.szHost, sizeof record.szHost, "127.0.0.1:%d", port);
  std::snprintf(record.szPath, sizeof record.szPath, "/notify/game/9.txt");
  std::snprintf(record.szLocalFile, sizeof record.szLocalFile, "%snone.txt", testing::TempDir().c_str());
  EXPECT_FALSE(DownloadNotifyFile(record));
  EXPECT_EQ(record.dwDone, 0u);
}

}  // namespace
