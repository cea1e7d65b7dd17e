// The facade's forwards to the modules: getters, values, resources, pictures, input,
// objects, sound, groups and cancels.
#include "engine/CClassSenior.h"

#include <string>

#include "engine/BITObject.h"
#include "engine/EngineDialogs.h"
#include "engine/EngineLog.h"
#include "engine/GameCore.h"
#include "engine/InputModule.h"
#include "engine/MusicModule.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModule.h"
#include "engine/PlaneObject.h"
#include "engine/PpsFormat.h"
#include "engine/ResourceModule.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

// One pointer shared by all facades. It is not owned: nothing here deletes it, so whoever sets it
// must keep the object alive or set null before it goes.
IEngineDialogs* g_dialogs = nullptr;

// Looks the module up afresh on each call, so the facade keeps no pointer that an unload could
// leave dangling. The result is null without a core, for an id that is not loaded and for a module
// of another type, so callers need one test for all three.
template <class M>
M* Module(GameCore* core, int id) {
  return core ? dynamic_cast<M*>(core->FindModule(id)) : nullptr;
}

}  // namespace

void SetEngineDialogs(IEngineDialogs* dialogs) { g_dialogs = dialogs; }
IEngineDialogs* GetEngineDialogs() { return g_dialogs; }

ObjectModule* CClassSenior::GetObjectModule() { return Module<ObjectModule>(GetCore(), MODULE_OBJECT); }
PaintModule* CClassSenior::GetPaintModule() { return Module<PaintModule>(GetCore(), MODULE_PAINT); }
ResourceModule* CClassSenior::GetResourceModule() { return Module<ResourceModule>(GetCore(), MODULE_RESOURCE); }
MusicModule* CClassSenior::GetMusicModule() { return Module<MusicModule>(GetCore(), MODULE_MUSIC); }
InputModule* CClassSenior::GetInputModule() { return Module<InputModule>(GetCore(), MODULE_INPUT); }

// Returns 0 when no dialogs are set or there is no core; ok and cancel are then not sent from
// here.
uint64_t CClassSenior::ShowDialogBox(const char* text, const TARVEX_MSG* ok, const TARVEX_MSG* cancel, int seconds) {
  return g_dialogs && GetCore() ? g_dialogs->ShowDialogBox(this, text, ok, cancel, seconds) : 0;
}

void CClassSenior::ShowSystemBoard() {
  if (g_dialogs && GetCore()) g_dialogs->ShowSystemBoard(this);
}

// For a message that carries owned text, param1 leaves the caller's hands whether or not there is
// a target, so it must come from new char[] and must not be used after the call.
void CClassSenior::SendSystemMessage(intptr_t param1, intptr_t param2) {
  // The target object and the message number are read from the core's integer values 16 and 17.
  // Without a core GetIntValue gives -2, so the test for positive numbers covers that case too.
  const int target = GetIntValue(16), message = GetIntValue(17);
  if (target > 0 && message > 0) {
    SendMsg(MakeTarvexMsg(static_cast<DWORD>(target), static_cast<DWORD>(message), param1, param2));
    return;
  }
  // Undelivered, a text that the receiver would have freed is freed here.
  if (message > 0 && CarriesOwnedText(static_cast<DWORD>(message))) delete[] reinterpret_cast<char*>(param1);
}

int CClassSenior::GetViewWidth() {
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetViewWidth() : 0;
}

int CClassSenior::GetViewHeight() {
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetViewHeight() : 0;
}

// Without an object module the result is an empty rectangle, not the old content of out. A null
// out is handed straight back.
RECT* CClassSenior::GetViewOrigin(RECT* out) {
  if (!out) return out;
  ObjectModule* objects = GetObjectModule();
  *out = objects ? objects->GetViewRect() : RECT{};
  return out;
}

DWORD CClassSenior::GetTime() { return GetCore() ? GetCore()->GetTime() : 0; }

void CClassSenior::SetIntValue(int id, int value) {
  if (GetCore()) GetCore()->SetIntValue(id, value);
}

// -2 tells a caller that there is no core.
int CClassSenior::GetIntValue(int id) { return GetCore() ? GetCore()->GetIntValue(id) : -2; }

void CClassSenior::SetStringValue(int id, const char* text) {
  if (GetCore()) GetCore()->SetStringValue(id, text);
}

const char* CClassSenior::GetStringValue(int id) { return GetCore() ? GetCore()->GetStringValue(id) : nullptr; }

// Returns the nRS member of the key that AddFile gives back; 0 when the resource module or the
// path is missing. A null name is allowed and passed on.
DWORD CClassSenior::AddResourceFile(const char* path, const char* name) {
  ResourceModule* resources = GetResourceModule();
  return resources && path ? resources->AddFile(path, name).nRS : 0;
}

// The module answers with the number of entries it added, so success is any entry.
bool CClassSenior::AddResourceFolder(const char* folder) {
  ResourceModule* resources = GetResourceModule();
  return resources && folder && resources->AddFolder(folder) > 0;
}

bool CClassSenior::AddResourcePack(const char* path) {
  ResourceModule* resources = GetResourceModule();
  return resources && path && resources->AddPack(path) > 0;
}

bool CClassSenior::AddResourcePackMem(const void* image, uint64_t size) {
  ResourceModule* resources = GetResourceModule();
  return resources && image && resources->AddPackMemory(image, size) > 0;
}

// out is cleared before anything can fail, so a null pImage afterwards means that no picture was
// found. SavePicture relies on this for a null name as well.
PICINFO* CClassSenior::GetPicture(PICINFO* out, const char* name, int frame) {
  if (!out) return out;
  *out = PICINFO{};
  PaintModule* paint = GetPaintModule();
  if (!paint || !name) return out;
  // FindImage is asked with the suffix, so tile is looked up as tile.imge, while GetPicInfo below
  // takes the bare name.
  const PICIMAGE* image = paint->FindImage((std::string(name) + ".imge").c_str());
  if (!image) {
    WriteRunLog("res \"%s\" does not exists!", name);
    return out;
  }
  // A frame outside the range is only logged; the request still goes on to GetPicInfo with the
  // same number.
  if (frame < 0 || frame >= image->wFrameCount) WriteRunLog("res \"%s\" invalid frame(%d)!", name, frame);
  return paint->GetPicInfo(out, name, frame);
}

// Returns 1 whenever there is a paint module and a name, even if no such picture was loaded.
int CClassSenior::UnloadPicture(const char* name, bool alsoResource) {
  PaintModule* paint = GetPaintModule();
  if (!paint || !name) return 0;
  if (alsoResource) {
    // The resource is removed by its key, and the key comes from the paint module's picture, so
    // this look-up has to happen before UnloadImage.
    PICINFO pic{};
    paint->GetPicInfo(&pic, name, 0);
    if (ResourceModule* resources = GetResourceModule(); resources && pic.pImage) resources->RemoveResource(pic.key);
  }
  paint->UnloadImage(name);
  return 1;
}

int CClassSenior::SavePicture(const char* name, const char* path) {
  PICINFO pic{};
  GetPicture(&pic, name, 0);
  if (!pic.pImage || !path) return 0;
  // The whole PICIMAGE is encoded, with all its frames; the frame 0 asked for above only serves to
  // reach it.
  const std::vector<uint8_t> encoded = PpsEncode(*pic.pImage, nullptr, 6);
  if (encoded.empty()) return 0;
  return PpsWriteFile(encoded.data(), encoded.size(), path) ? 1 : 0;
}

const uint8_t* CClassSenior::GetResourceData(const char* keyText) {
  ResourceModule* resources = GetResourceModule();
  if (!resources || !keyText) return nullptr;
  return resources->GetResourceData(MakeResKey(keyText));
}

int CClassSenior::DrawBackground(const PICINFO& pic, int x, int y, int w, int h, double rotation) {
  PaintModule* paint = GetPaintModule();
  if (!paint) return 0;
  // A width or height below 1 means the full view: w = 0 and h = 200 in a view 1920 wide draw 1920
  // x 200.
  paint->DrawBackground(pic, x, y, w < 1 ? GetViewWidth() : w, h < 1 ? GetViewHeight() : h, rotation);
  return 1;
}

void CClassSenior::SetBackColor(COLORREF colour) {
  if (PaintModule* paint = GetPaintModule()) paint->FillBackground(colour);
}

void CClassSenior::RedrawAll() {
  if (ObjectModule* objects = GetObjectModule()) objects->RedrawAll();
}

void CClassSenior::BindListenerEvent(DWORD event, const TARVEX_MSG& msg) {
  if (InputModule* input = GetInputModule()) input->BindListenerEvent(event, msg);
}

void CClassSenior::UnbindListenerEvent(DWORD event) {
  if (InputModule* input = GetInputModule()) input->UnbindListenerEvent(event);
}

DWORD CClassSenior::SetInputListener(DWORD objectId) {
  InputModule* input = GetInputModule();
  return input ? input->SetListener(objectId) : 0;
}

void CClassSenior::SetModalObject(DWORD objectId) {
  if (InputModule* input = GetInputModule()) input->SetModalObject(objectId);
}

void CClassSenior::RefreshHover() {
  if (InputModule* input = GetInputModule()) input->RefreshHover();
}

void CClassSenior::SetCursorHandle(HCURSOR cursor) {
  if (InputModule* input = GetInputModule()) input->SetCursorHandle(cursor);
}

void CClassSenior::SetCursorFile(const char* path) { SetCursorHandle(LoadCursorFromFileA(path)); }

void CClassSenior::ShowSysCursor(BOOL show) {
  if (InputModule* input = GetInputModule()) input->ShowSysCursor(show);
}

DWORD CClassSenior::SetFocusObject(DWORD objectId) {
  InputModule* input = GetInputModule();
  return input ? input->SetFocusObject(objectId) : 0;
}

// Without an input module out keeps its old content, unlike in GetPicture, so the caller should
// set it beforehand.
INPUTSTATE* CClassSenior::GetInputState(INPUTSTATE* out) {
  if (InputModule* input = GetInputModule()) input->GetInputState(out);
  return out;
}

PObject* CClassSenior::NewObject() {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->NewObject(this) : nullptr;
}

BITObject* CClassSenior::NewBitObject(const PICINFO& pic) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->NewBitObject(pic, this) : nullptr;
}

PlaneObject* CClassSenior::NewPlaneObject(int width, int height, COLORREF back) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->NewPlaneObject(width, height, back, this) : nullptr;
}

PObject* CClassSenior::FindObject(const char* name) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->FindObjectByName(name) : nullptr;
}

PObject* CClassSenior::GetObjectById(DWORD id) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->GetObjectById(id) : nullptr;
}

void CClassSenior::DestroyObject(PObject* object, bool deferred) {
  if (!object || !GetCore()) return;
  // The deferred way hides the object at once and leaves the removal to a delete action, so the
  // object still exists when this returns. The other way sends the removal to the object module
  // directly, and the caller must not use the pointer afterwards.
  if (deferred) {
    object->Hide();
    object->Invalidate();
    ActDelete(object, nullptr);
    return;
  }
  // By id: the module finds the object or nothing.
  GetCore()->SendModuleMsg(MODULE_OBJECT, TVM_OBJ_REMOVE, 0, static_cast<intptr_t>(object->GetId()));
}

DWORD CClassSenior::PlaySoundByName(const char* name, int repeat, const TARVEX_MSG* endMsg) {
  MusicModule* music = GetMusicModule();
  return music ? music->PlaySoundByName(name, repeat, endMsg) : 0;
}

// As in the other sound calls that return 1, the result only says that a music module was there,
// not that the channel was playing.
int CClassSenior::StopSound(DWORD channel) {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->Stop(channel);
  return 1;
}

int CClassSenior::ResumeSound(DWORD channel, BOOL restart) {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->Resume(channel, restart);
  return 1;
}

int CClassSenior::PauseSound(DWORD channel) {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->Pause(channel);
  return 1;
}

int CClassSenior::UnloadSound(const char* name) {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->UnloadSound(name);
  return 1;
}

int CClassSenior::StopAllSounds() {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->StopAll();
  return 1;
}

int CClassSenior::SetMute(bool mute) {
  MusicModule* music = GetMusicModule();
  if (!music) return 0;
  music->SetMute(mute);
  return 1;
}

// The group is allocated at once, but it is linked in only when the object module handles the
// posted message. The order of posts therefore forms the sequence: begin, actions A and B, next,
// action C, end runs A and B side by side and then C.
ACTION_GROUP* CClassSenior::BeginGroup() {
  ObjectModule* objects = GetObjectModule();
  ACTION_GROUP* group = objects ? objects->AllocGroup() : nullptr;
  // A group implies an object module, which was found through the core, so GetCore() needs no test
  // here.
  if (group) GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_BEGINGROUP, reinterpret_cast<intptr_t>(group));
  return group;
}

ACTION_GROUP* CClassSenior::NextGroup() {
  ObjectModule* objects = GetObjectModule();
  ACTION_GROUP* group = objects ? objects->AllocGroup() : nullptr;
  if (group) GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_NEXTGROUP, reinterpret_cast<intptr_t>(group));
  return group;
}

// The message names no group, so it is its place among the posted messages that ties it to the
// sequence it closes.
void CClassSenior::EndGroup() {
  if (GetCore()) GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_ENDGROUP);
}

// The id is copied into the message, so the group may go back to its pool before the message is
// handled. It is read here, though, so the pointer must still be valid at the time of the call.
void CClassSenior::CancelGroup(ACTION_GROUP* group) {
  if (!group || !GetCore()) return;
  GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_CANCELGROUP, group->dwIdLow, group->dwIdHigh);
}

// The cancel is posted, so the actions are still there when this returns and end once the object
// module handles the message.
void CClassSenior::CancelObjectActions(DWORD objectId) {
  if (GetCore()) GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_CANCELOBJECT, objectId);
}

// The 64-bit id travels as two halves, low first, because intptr_t may have only 32 bits:
// 0x100000002 is sent as 2 and 1.
void CClassSenior::CancelAction(uint64_t actionId) {
  if (GetCore())
    GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_CANCELACTION, static_cast<DWORD>(actionId),
                             static_cast<DWORD>(actionId >> 32));
}

void CClassSenior::LockCore() {
  if (GetCore()) GetCore()->LockFrame();
}

void CClassSenior::UnlockCore() {
  if (GetCore()) GetCore()->UnlockFrame();
}

}  // namespace Tarvex
