/*
 * Ties the application's start and exit to its settings and main window. The settings live in
 * members between LoadGameSettings at the start and SaveGameSettings at the exit, so a change made
 * while running reaches the ini only at a save.
 */
#include "game/GameApp.h"

#include "game/MainFrame.h"

IMPLEMENT_DYNAMIC(CGameApp, CGameWinApp)


CGameApp::CGameApp() : CGameWinApp("ferq", 21728, 1, 0) {}

void CGameApp::SetChargeUrl(const char* address) {
  if (address != nullptr) m_strChargeUrl = CString(address).Left(259);
}

void CGameApp::LoadGameSettings() {
  const CString ini = GetGameIniPath();
  m_nQuickCatch = static_cast<int>(GetPrivateProfileInt("GAMESET", "QuickCatch", 0, ini));
  m_nSoundEffect = static_cast<int>(GetPrivateProfileInt("GAMESET", "SoundEffect", 0, ini));
  m_nBKMusic = static_cast<int>(GetPrivateProfileInt("GAMESET", "BKMusic", 0, ini));
  m_nSoundVolume = static_cast<int>(GetPrivateProfileInt("GAMESET", "SoundVolume", 0, ini));
  m_nBKVolume = static_cast<int>(GetPrivateProfileInt("GAMESET", "BKVolume", 0, ini));
  m_nKeepSilence = static_cast<int>(GetPrivateProfileInt("GAMESET", "KeepSilence", 0, ini));
  m_nRejectKanPaiAsk = static_cast<int>(GetPrivateProfileInt("GAMESET", "RejectKanPaiAsk", 0, ini));
}

void CGameApp::SaveGameSettings() {
  const CString ini = GetGameIniPath();
  // Each key here must match the one LoadGameSettings reads, or the value returns as 0 at the next
  // start.
  const struct {
    const char* key;
    int value;
  } settings[] = {{"QuickCatch", m_nQuickCatch}, {"SoundEffect", m_nSoundEffect},   {"BKMusic", m_nBKMusic},
                  {"SoundVolume", m_nSoundVolume}, {"BKVolume", m_nBKVolume},       {"KeepSilence", m_nKeepSilence},
                  {"RejectKanPaiAsk", m_nRejectKanPaiAsk}};
  for (const auto& setting : settings) {
    CString text;
    text.Format("%d", setting.value);
    WritePrivateProfileString("GAMESET", setting.key, text, ini);
  }
}

BOOL CGameApp::InitInstance() {
  // Loaded before the framework's start-up can fail: MFC calls ExitInstance even after
  // InitInstance returns FALSE, and its save would otherwise overwrite the player's settings with
  // zeros.
  LoadGameSettings();
  if (!CGameWinApp::InitInstance()) return FALSE;
  return CreateMainFrame();
}

int CGameApp::ExitInstance() {
  // Saved while the framework is still up, before the base class runs its own exit.
  SaveGameSettings();
  return CGameWinApp::ExitInstance();
}

BOOL CGameApp::CreateMainFrame() { return CreateMainFrameOf(RUNTIME_CLASS(CMainFrame)); }

// The game frame with its views arrives with the game layer; until then the engine runs
// with an empty scene.
Tarvex::CGameBase* CGameApp::CreateGameFrame() { return nullptr; }
