// Opening pages in the browser (recorded headless) and the JSON post against a loopback server.
#include <gtest/gtest.h>

#include "port/win32.h"
#include "voFrameNT/HallRequests.h"
#include "voFrameNT/HttpRequestPost.h"
#include "voFrameNT/support/FrameFixture.h"
#include "voFrameNT/support/LoopbackHttpServer.h"

namespace {

// The address may stand in the file argument, or in the parameters when the file is iexplore.
// Local paths, other schemes, an address followed by a further argument and verbs such as runas
// must all be refused.
TEST(ShellExecute, OpensOnlyWebAddresses) {
  // Drops addresses recorded by earlier tests, so the list compared below holds just this test's
  // own.
  port::TakeOpenedAddresses();
  struct Case {
    const char* verb;
    const char* file;
    const char* parameters;
    bool opens;
  } cases[] = {
      {nullptr, "iexplore", "https://pay.test/a?b=1", true},
      {"open", "http://pay.test/", nullptr, true},
      {"open", "C:\\game\\x.exe", nullptr, false},
      {"open", "file:///etc/passwd", nullptr, false},
      {nullptr, "iexplore", "http://a.test/ --flag", false},
      {"runas", "http://pay.test/", nullptr, false},
      {"open", "javascript:alert(1)", nullptr, false},
  };
  for (const Case& c : cases) {
    const auto result = reinterpret_cast<intptr_t>(ShellExecute(nullptr, c.verb, c.file, c.parameters, nullptr, 1));
    // ShellExecute reports success with a value above 32, not with a real handle.
    EXPECT_EQ(result > 32, c.opens) << c.file;
  }
  EXPECT_EQ(port::TakeOpenedAddresses(), (std::vector<std::string>{"https://pay.test/a?b=1", "http://pay.test/"}));
  SHELLEXECUTEINFO info = {};
  info.cbSize = sizeof info;
  info.lpFile = "D:\\tools\\run.bat";
  EXPECT_FALSE(ShellExecuteEx(&info));
}

// With TRUE the call asks for a signed address, but no host is on an allowed list here, so the
// page must open without a sign and no sign may be requested from the hall.
TEST(OpenWebPage, SignsOnlyListedHostsAndReportsBackToTheWindow) {
  frametest::InstallTestSecrets();
  HWND hall = frametest::CreateHallWindow();
  frametest::ScriptedConnect connect;
  frametest::FrameTestApp app(&connect);
  ASSERT_TRUE(app.UseCommandLine(frametest::HallCommandLine(hall).c_str()));
  CGameFrameWnd window;
  const RECT rect = {0, 0, 50, 50};
  ASSERT_TRUE(window.CreateWnd("main", 0, 0, rect, nullptr));
  app.SetMainFrame(&window);
  port::TakeOpenedAddresses();

  // No hall installation, so no allowed-domain list: nobody gets the sign.
  app.OpenWebPage("http://chat-link.test/win", TRUE);
  app.OpenWebPage("C:\\x.exe", TRUE);
  std::vector<std::string> opened;
  // The page is not expected to be open when OpenWebPage returns. Messages are pumped for up to
  // 500 rounds with a 2 ms pause, so a failure ends the loop instead of hanging.
  for (int i = 0; i < 500 && opened.empty(); ++i) {
    frametest::PumpMessages();
    opened = port::TakeOpenedAddresses();
    Sleep(2);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"http://chat-link.test/win"});
  EXPECT_EQ(app.signRequests, 0);
  ASSERT_FALSE(app.waitTexts.empty());
  EXPECT_EQ(app.waitTexts[0], "正在打开http://chat-link.test/win...");

  // The application lets go of the window before it is destroyed, so it is not left with a pointer
  // to a dead frame.
  app.SetMainFrame(nullptr);
  window.DestroyWindow();
  DestroyWindow(hall);
}

TEST(ExecHttpRequestPost, SendsTheBodyWithItsHeadersAndJoinsTheAnswerLines) {
  // The answer has a CR LF in the middle and an LF at the end; both must be gone from the returned
  // text, with nothing put in their place.
  frametest::LoopbackHttpServer server({frametest::LoopbackHttpServer::Ok("{\"code\":0,\r\n\"msg\":\"ok\"}\n")});
  const std::string url = "http://" + server.Host() + "/report?uid=1&sign=secret";
  const CString answer = ExecHttpRequestPost(url.c_str(), "{\"target\":2002}");
  EXPECT_STREQ(answer, "{\"code\":0,\"msg\":\"ok\"}");
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  // The query must travel with the path in the request line.
  EXPECT_EQ(request.rfind("POST /report?uid=1&sign=secret HTTP/1.1\r\n", 0), 0u);
  // The three blanks after the colon are part of the expected bytes.
  EXPECT_NE(request.find("Content-Type:   application/json\r\n"), std::string::npos);
  EXPECT_NE(request.find("User-Agent: MSIE 6.0\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\n\r\n{\"target\":2002}"), std::string::npos);
}

TEST(ExecHttpRequestPost, ARefusedConnectionGivesAnEmptyAnswer) {
  int port = 0;
  {
    frametest::LoopbackHttpServer gone({});
    // The server closes at the end of this block, which leaves a port number that was just in use
    // and now has no listener.
    port = gone.Port();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/report";
  // A failed connection is reported as an empty text, so callers cannot tell it from an empty
  // answer.
  EXPECT_STREQ(ExecHttpRequestPost(url.c_str(), "{}"), "");
}

}  // namespace
