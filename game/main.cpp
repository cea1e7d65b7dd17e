// The client executable: the application object, its run, and at the very end (every
// thread of the client has stopped by then) the relaunch after a network fault.
#include "game/GameApp.h"
#include "port/win32.h"

CGameApp theApp;

int main(int argc, char** argv) {
  port::SetCommandLine(argc, argv);
  const int code = AfxWinMain(argc, argv);
  if (theApp.IsRestartOnExit()) theApp.RelaunchSelf();
  return code;
}
