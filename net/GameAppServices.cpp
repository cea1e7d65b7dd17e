#include "net/GameAppServices.h"

namespace {
CGameAppServices* g_pAppServices = nullptr;  // set once at start-up, read on the UI thread
}  // namespace

CGameAppServices* GetGameAppServices() { return g_pAppServices; }
void SetGameAppServices(CGameAppServices* services) { g_pAppServices = services; }
