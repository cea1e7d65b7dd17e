// The main window's dialog bar: built with the window, answered by GetDialogBar, and a bar
// that cannot be built fails the window.
#include <gtest/gtest.h>

#include "game/MainFrame.h"

namespace {

// Keeps one main frame per test, built through the runtime class. Create stores the object before
// it tries the window, so a failed build still leaves an object to delete. TearDown also undoes
// any template a test registered in place of the usual one.
class MainFrameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Null when a test has already deleted its frame; a live window is destroyed while its object
    // still exists.
    if (frame != nullptr && IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    delete frame;
    CMainFrame::RegisterBarTemplate();  // the next test starts from the sound template
  }
  BOOL Create() {
    frame = static_cast<CMainFrame*>(RUNTIME_CLASS(CMainFrame)->CreateObject());
    const RECT rect = {0, 0, 320, 240};
    return frame->CreateWnd("main", 0, 0, rect, nullptr);
  }
  CMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, WindowHasItsZeroHeightBarWithTheButton) {
  ASSERT_TRUE(Create());
  CWnd* bar = frame->GetDialogBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(IsWindow(bar->GetSafeHwnd()));
  EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CDialogBar)));
  EXPECT_EQ(static_cast<CDialogBar*>(bar)->GetBarStyle(), MAIN_DIALOG_BAR_STYLE);
  EXPECT_EQ(GetParent(bar->GetSafeHwnd()), frame->GetSafeHwnd());
  // The template's id doubles as the bar's child window id in the frame.
  EXPECT_EQ(GetDlgItem(frame->GetSafeHwnd(), static_cast<int>(IDD_MAIN_DIALOG_BAR)), bar->GetSafeHwnd());
  RECT client = {};
  GetClientRect(bar->GetSafeHwnd(), &client);
  EXPECT_EQ(client.bottom - client.top, 0);
  EXPECT_GT(client.right - client.left, 0);
  const HWND button = GetDlgItem(bar->GetSafeHwnd(), IDC_MAIN_BAR_BUTTON);
  ASSERT_NE(button, nullptr);
  char className[16] = {};
  GetClassName(button, className, sizeof className);
  EXPECT_STREQ(className, "Button");
}

TEST_F(MainFrameTest, ABarThatCannotBeBuiltFailsTheWindow) {
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"template cut short", {0x00, 0x00, 0x00, 0x50}},
      {"a pop-up template", port::mfc::DialogTemplate(WS_POPUP, 0, 0, 100, 0).Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before Create, which builds the bar from whatever is registered under this id.
    port::RegisterResource(IDD_MAIN_DIALOG_BAR, "#5", c.bytes);
    EXPECT_FALSE(Create());
    EXPECT_FALSE(IsWindow(frame->GetSafeHwnd()));
    delete frame;
    // The next Create overwrites the pointer, and after the last case null keeps TearDown from
    // deleting twice.
    frame = nullptr;
  }
}

}  // namespace
