#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "net/DeploymentSecrets.h"
#include "tests/tools/testhall/support/HallProcess.h"
#include "tests/tools/testhall/support/HallTestSupport.h"
#include "tests/tools/testhall/support/TestEnvironment.h"
#include "tools/testhall/HallBlocks.h"
#include "tools/testhall/HallSeat.h"
#include "tools/testhall/HallSession.h"

namespace {

using halltest::Bytes;
using halltest::FileText;
using halltest::WordAt;

// Pumps this thread's messages until `done` or the bound passes (real time: the hall is
// another process).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // A block the hall sends to a RecordingWindow is delivered only while this thread handles
    // messages; sleeping alone would leave blocks empty.
    halltest::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string SecretsBesideHall() {
  const std::string exe = MJ_TESTHALL_EXE;
  // Keeps everything up to and including the last slash: /x/bin/hall gives /x/bin/ plus the file
  // name. Without a slash, npos + 1 wraps to 0 and the bare file name is left.
  return exe.substr(0, exe.find_last_of('/') + 1) + DeploymentSecrets::kFileName;
}

// This test process is the stand-in client: it finds the hall by class, announces its main
// window, takes the enter data and a sign answer, and sends the closing notice.
TEST(TwoProcessHall, StandInClientFindsTheHallAndTakesTheEnterData) {
  ASSERT_FALSE(halltest::TestRuntimeFolder().empty());
  DeploymentSecrets secrets;
  std::string error;
  ASSERT_TRUE(secrets.LoadFile(SecretsBesideHall(), &error)) << error;
  const testhall::HallCipher cipher(secrets.HallKey());
  halltest::ScratchFolder scratch;
  const std::string logPath = scratch.Path("hall.log");

  halltest::HallProcess hall;
  ASSERT_TRUE(hall.Start(MJ_TESTHALL_EXE, {"--no-launch", "--control-stdin", "--log", logPath, "--hall-exe",
                                           scratch.Path("hall") + "/mj_testhall", "--user", "5001", "--table", "7",
                                           "--chair", "1", "--budget-seconds", "30"}));
  HWND hallWnd = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (hallWnd = FindWindow("GameHallFrame", nullptr)) != nullptr; }));
  // The hall logs its window just after the window becomes visible to other processes.
  const std::string hallLine = "hall wnd=" + std::to_string(testhall::HandleValue(hallWnd));
  EXPECT_TRUE(PumpUntil([&] { return FileText(logPath).find(hallLine) != std::string::npos; })) << FileText(logPath);

  // Two windows keep the enter data and the sign answer in separate lists, so each blocks[0]
  // answers its own request.
  halltest::RecordingWindow client("StandInClient");
  halltest::RecordingWindow waitDialog("StandInWaitDialog");
  // Posting returns at once; the hall's answer comes as a separate WM_COPYDATA, seen only through
  // the pumping below.
  ASSERT_TRUE(PostMessage(hallWnd, testhall::kMsgGameWnd, reinterpret_cast<WPARAM>(client.Handle()), 7));
  ASSERT_TRUE(PumpUntil([&] { return !client.blocks.empty(); }));
  EXPECT_EQ(client.blocks[0].kind, testhall::kKindEnterData);
  EXPECT_EQ(client.blocks[0].sender, hallWnd);
  Bytes enter;
  ASSERT_TRUE(cipher.Decipher(client.blocks[0].bytes, &enter));
  EXPECT_EQ(WordAt(enter, 444), 7);              // table
  EXPECT_EQ(WordAt(enter, 620), 5001);           // own user, first player
  EXPECT_EQ(WordAt(enter, 620 + 144), 1);        // at its chair

  ASSERT_TRUE(PostMessage(hallWnd, testhall::kMsgHallGetSign, reinterpret_cast<WPARAM>(waitDialog.Handle()), 77));
  ASSERT_TRUE(PumpUntil([&] { return !waitDialog.blocks.empty(); }));
  Bytes sign;
  ASSERT_TRUE(cipher.Decipher(waitDialog.blocks[0].bytes, &sign));
  EXPECT_EQ(WordAt(sign, 0), 5001);
  EXPECT_EQ(WordAt(sign, 268), 77);

  Bytes notice(188, 0);
  // Little-endian 0x1389 is 0x13 * 256 + 0x89 = 4864 + 137 = 5001; the word's upper two bytes stay
  // zero.
  std::memcpy(notice.data() + 4, "\x89\x13", 2);  // user 5001
  COPYDATASTRUCT copy = {testhall::kKindGameClosed, static_cast<DWORD>(notice.size()), notice.data()};
  DWORD_PTR answer = 0;
  // A synchronous send, so notice and copy need to live only until it returns. Zero would mean
  // that no answer came within 5 seconds; the hall's own result is in answer.
  EXPECT_NE(SendMessageTimeout(hallWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(client.Handle()),
                               reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 5000, &answer), 0);
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));

  ASSERT_TRUE(hall.WriteLine("quit"));
  EXPECT_EQ(hall.Wait(5000), 0);
  EXPECT_FALSE(IsWindow(hallWnd));
  // Read after the exit, so no line is still to come. The loop checks presence, not order.
  const std::string log = FileText(logPath);
  for (const char* line : {"game-wnd wnd=", "sent kind=1 mode=game", "delivered=1 result=1", "get-sign reply=",
                           "notice kind=2 sender=0 user=5001", "command quit"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(TwoProcessHall, EndsWithItsInput) {
  halltest::ScratchFolder scratch;
  halltest::HallProcess hall;
  ASSERT_TRUE(hall.Start(MJ_TESTHALL_EXE, {"--no-launch", "--control-stdin", "--log", scratch.Path("hall.log"),
                                           "--hall-exe", scratch.Path("hall") + "/mj_testhall", "--budget-seconds", "30"}));
  ASSERT_TRUE(PumpUntil([&] { return FileText(scratch.Path("hall.log")).find("hall wnd=") != std::string::npos; }));
  // Closing the write end gives the hall end of file; no quit line is sent.
  hall.CloseInput();
  EXPECT_EQ(hall.Wait(5000), 0);
}

// The hall starts a stand-in client with the seat's command line as its one argument, serves
// it, and ends once it has ended.
TEST(TwoProcessHall, LaunchesTheClientWithItsCommandLineAndEndsWithIt) {
  halltest::ScratchFolder scratch;
  const std::string logPath = scratch.Path("hall.log");
  const std::string reportPath = scratch.Path("standin.txt");
  // Set before Start, because a child gets its copy of the environment when it is spawned.
  ASSERT_EQ(setenv("TESTHALL_STANDIN_REPORT", reportPath.c_str(), 1), 0);
  halltest::HallProcess hall;
  ASSERT_TRUE(hall.Start(MJ_TESTHALL_EXE, {"--client", MJ_TESTHALL_STANDIN_EXE, "--log", logPath, "--hall-exe",
                                           scratch.Path("hall") + "/mj_testhall", "--user", "5001", "--table", "7",
                                           "--chair", "1", "--port", "30001", "--game-name",
                                           "\xe6\xb5\x8b \xe8\xaf\x95",  // UTF-8, as a terminal gives it
                                           "--budget-seconds", "30"}));
  // No quit is sent here. The 15 second bound is shorter than the budget of 30 given above, so a
  // hall that outlives its client until then fails the test.
  EXPECT_EQ(hall.Wait(15000), 0);

  const std::string log = FileText(logPath);
  const size_t at = log.find("hall wnd=");
  ASSERT_NE(at, std::string::npos) << log;
  testhall::HallSeat seat;
  seat.userID = 5001;
  seat.tableNO = 7;
  seat.chairNO = 1;
  seat.port = 30001;
  seat.gameName = "测 试";
  // The handle belongs to this run, so it is read from the log: the label "hall wnd=" is 9
  // characters long, and strtoul stops after the digits.
  const uint32_t hallWnd = static_cast<uint32_t>(std::strtoul(log.c_str() + at + 9, nullptr, 10));
  const std::string report = FileText(reportPath);
  EXPECT_NE(report.find("args=" + testhall::BuildClientCommandLine(seat, hallWnd) + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("enter bytes=1312\n"), std::string::npos) << report;  // 1300 padded to whole blocks
  for (const char* line : {"launch client=", "sent kind=1 mode=game", "notice kind=2", "client-exit code=0", "quit"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
