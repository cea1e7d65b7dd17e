// CClassSenior: the engine as every widget, frame and dialog sees it. It adds no data to
// PObject; each operation finds the object's GameCore (given by Attach) and calls one
// module operation or posts one module message. Objects that are not attached find no
// module: getters answer NULL, queries 0 (values: see GetIntValue), actions are refused.
// UI thread only, except LockCore/UnlockCore.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ActionRecords.h"
#include "engine/PicTypes.h"
#include "engine/PObject.h"
#include "engine/SceneRecords.h"
#include "engine/TarvexMsg.h"
#include "port/win32_types.h"

namespace Tarvex {

class BITObject;
class InputModule;
class MusicModule;
class ObjectModule;
class PaintModule;
class PlaneObject;
class ResourceModule;

// Function run by CClassSenior::ActCall with a pointer to its copy of the caller's data.
typedef void (*ACTION_CALL)(void* data);

class CClassSenior : public PObject {
 public:
  // Shortest step interval of the timed actions, in ms.
  static constexpr DWORD kMinActionTime = 30;
  // Bytes of caller data ActCall keeps (beside its function pointer).
  static constexpr size_t kCallDataBytes = 56;

  // Module getters: the loaded module, or NULL.
  virtual ObjectModule* GetObjectModule();
  virtual PaintModule* GetPaintModule();
  virtual ResourceModule* GetResourceModule();
  virtual MusicModule* GetMusicModule();
  virtual InputModule* GetInputModule();

  // The widget library's message box (see EngineDialogs.h): the text in lines, OK and
  // Cancel buttons for non-NULL messages, a countdown for seconds > 0. The id of its
  // fade-in action, 0 when no dialog library is registered.
  virtual uint64_t ShowDialogBox(const char* text, const TARVEX_MSG* ok, const TARVEX_MSG* cancel, int seconds);
  // The statistics dialog of the widget library (nothing without one).
  virtual void ShowSystemBoard();
  // Shows or hides the statistics note "object_systemnote", refreshed every second.
  virtual void ShowSystemNote(BOOL show);
  // The text board "object-systemboard" at the view centre, faded in; with seconds >= 1
  // it hides itself after that time. The id of the hide delay, or of the fade.
  virtual uint64_t ShowSystemText(const char* text, int seconds);
  // Sends {value 16, value 17, p1, p2} when both values are set; otherwise an owned text
  // in p1 (as TV_EVT_SYSTEMTEXT carries) is freed.
  virtual void SendSystemMessage(intptr_t param1, intptr_t param2);
  virtual void HideSystemBoard();
  virtual PObject* GetSystemBoard();

  // View size in pixels (paint module), and the scene rectangle the window shows.
  virtual int GetViewWidth();
  virtual int GetViewHeight();
  virtual RECT* GetViewOrigin(RECT* out);
  // Engine clock in ms.
  virtual DWORD GetTime();

  // The core's settings. GetIntValue: -1 for an id never set, -2 when not attached.
  // GetStringValue: NULL for an id never set or when not attached.
  virtual void SetIntValue(int id, int value);
  virtual int GetIntValue(int id);
  virtual void SetStringValue(int id, const char* text);
  virtual const char* GetStringValue(int id);

  // Resources. AddResourceFile: the first word of the new key, 0 when the file does not
  // open. The folder and pack forms answer whether any entry was added.
  virtual DWORD AddResourceFile(const char* path, const char* name);
  virtual bool AddResourceFolder(const char* folder);
  virtual bool AddResourcePack(const char* path);
  virtual bool AddResourcePackMem(const void* image, uint64_t size);
  // Fills `out` for picture `name` (".imge" is added) and `frame`; a missing picture or a
  // frame outside its count is written to "GameRun.log". Returns `out`.
  virtual PICINFO* GetPicture(PICINFO* out, const char* name, int frame);
  // Drops the picture from the cache (and, with `alsoResource`, its resource).
  virtual int UnloadPicture(const char* name, bool alsoResource);
  // Writes the picture as a .pps image; 1 when written, 0 otherwise.
  virtual int SavePicture(const char* name, const char* path);
  // The data of a resource named with its kind suffix ("x.sound"), loaded on first use;
  // NULL when unknown.
  virtual const uint8_t* GetResourceData(const char* keyText);
  // Draws into the paint module's background; w or h below 1 take the view's.
  virtual int DrawBackground(const PICINFO& pic, int x, int y, int w, int h, double rotation);
  virtual void SetBackColor(COLORREF colour);
  virtual void RedrawAll();

  // Input (the input module's operations of the same names).
  virtual void BindListenerEvent(DWORD event, const TARVEX_MSG& msg);
  virtual void UnbindListenerEvent(DWORD event);
  virtual DWORD SetInputListener(DWORD objectId);
  virtual void SetModalObject(DWORD objectId);
  virtual void RefreshHover();
  virtual void SetCursorHandle(HCURSOR cursor);
  // LoadCursorFromFileA, then SetCursorHandle (NULL when the file did not load).
  virtual void SetCursorFile(const char* path);
  virtual void ShowSysCursor(BOOL show);
  virtual void BindListenerEvent2(DWORD event, const TARVEX_MSG& msg) { BindListenerEvent(event, msg); }
  virtual void UnbindListenerEvent2(DWORD event) { UnbindListenerEvent(event); }
  virtual DWORD SetFocusObject(DWORD objectId);
  virtual DWORD SetInputListener2(DWORD objectId) { return SetInputListener(objectId); }
  virtual INPUTSTATE* GetInputState(INPUTSTATE* out);

  // Objects, created with this object as their creator (it becomes their parent).
  virtual PObject* NewObject();
  virtual BITObject* NewBitObject(const PICINFO& pic);
  virtual PlaneObject* NewPlaneObject(int width, int height, COLORREF back);
  // A blurred black shadow of the object's picture, linked to follow it; NULL when the
  // object has no picture.
  virtual PlaneObject* CreateShadow(PObject* object);
  virtual PObject* FindObject(const char* name);
  virtual PObject* GetObjectById(DWORD id);
  // Deferred: hidden now and removed within two object-module ticks; else removed now.
  virtual void DestroyObject(PObject* object, bool deferred);

  // Sound (the music module's operations; 0 without a music module). Channel 0 is the
  // MIDI player.
  virtual DWORD PlaySoundByName(const char* name, int repeat, const TARVEX_MSG* endMsg);
  virtual int StopSound(DWORD channel);
  virtual int ResumeSound(DWORD channel, BOOL restart);
  virtual int PauseSound(DWORD channel);
  virtual int UnloadSound(const char* name);
  virtual int StopAllSounds();
  virtual int SetMute(bool mute);

  // Action groups and cancels, posted: they take effect at the object module's next tick
  // in the order posted.
  virtual ACTION_GROUP* BeginGroup();
  virtual ACTION_GROUP* NextGroup();
  virtual void EndGroup();
  // The group is named by its id, read now: a group that has finished cancels nothing.
  virtual void CancelGroup(ACTION_GROUP* group);
  virtual void CancelObjectActions(DWORD objectId);
  virtual void CancelAction(uint64_t actionId);

  // Timed actions. Each returns the new action's id, or 0 when nothing was started; the
  // end message (NULL: none) is delivered when the action is over. Intervals below
  // kMinActionTime are raised to it where the action says "at least".
  virtual DWORD GetMinActionTime() { return kMinActionTime; }
  virtual uint64_t ActFlash(PObject* object, double step, int count, DWORD interval, double upper, double lower,
                            const TARVEX_MSG* endMsg);
  virtual uint64_t ActRotateTo(PObject* object, double step, double angle, DWORD interval, const TARVEX_MSG* endMsg);
  virtual uint64_t ActFadeTo(PObject* object, double step, double alpha, DWORD interval, const TARVEX_MSG* endMsg);
  virtual uint64_t ActShow(PObject* object, BOOL show, const TARVEX_MSG* endMsg);
  virtual uint64_t ActMoveTo(PObject* object, int x, int y, double speed, double acceleration, double maxSpeed,
                             const TARVEX_MSG* endMsg);
  // Over at the first tick `ms` after its first step. Belongs to this object: cancelled
  // with its actions.
  virtual uint64_t ActDelay(DWORD ms, const TARVEX_MSG* endMsg);
  // Over at the first tick at which the engine clock is more than `ms` past now.
  virtual uint64_t ActWaitClock(DWORD ms, const TARVEX_MSG* endMsg);
  // Delivers `msg` to its target every `interval` ms, `count` times (0 or less: until
  // cancelled); a late tick delivers every message that fell due. Refused for interval 0
  // or a missing target.
  virtual uint64_t SetMsgTimer(DWORD interval, int count, const TARVEX_MSG* msg);
  // Mode 0 loop `argument` times (-1: endless), 1 play `argument` frames, 2 run for
  // `argument` ms, 3 show frame `argument`, 4 step `argument` frames every `interval`.
  virtual uint64_t ActAnimate(BITObject* object, int mode, int argument, int startFrame, DWORD interval,
                              const TARVEX_MSG* endMsg);
  // Plays the sound at the next tick with the music module's end message `msg` (may be
  // NULL). Refused for names of 32 bytes or more.
  virtual uint64_t ActPlaySound(const char* name, int repeat, const TARVEX_MSG* msg);
  virtual uint64_t ActDelete(PObject* object, const TARVEX_MSG* endMsg);
  virtual uint64_t ActResizeTo(PObject* object, int width, int height, int targetWidth, int targetHeight,
                               int widthStep, int heightStep, const TARVEX_MSG* endMsg);
  // Turns a picture object like a card: it narrows to its edge, shows `otherFace`, and
  // widens again, `step` degrees a step up to `endAngle`.
  virtual uint64_t ActFlip(BITObject* object, int step, int endAngle, const PICINFO& otherFace, DWORD interval,
                           const TARVEX_MSG* endMsg);
  // Calls `function` with a copy of `length` bytes of `data` at the next tick; refused
  // for more than kCallDataBytes.
  virtual uint64_t ActCall(ACTION_CALL function, const void* data, size_t length);

  // The core's frame lock, for the host window's notification handlers.
  void LockCore();
  void UnlockCore();

 protected:
  // Allocates, fills and posts one action; 0 when the object module cannot make one.
  uint64_t StartAction(DWORD targetId, ACTION_STEP step, DWORD interval, const void* params, size_t size,
                       const TARVEX_MSG* endMsg);
};

// The move rule of ActMoveTo: the point `speed` further from (x1, y1) towards (x2, y2),
// or (x2, y2) when that is nearer.
POINT StepToward(int x1, int y1, int x2, int y2, double speed);

}  // namespace Tarvex
