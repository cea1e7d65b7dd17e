// ObjectModule (module 1002): owns the scene. It registers every PObject under an id,
// keeps the draw order (layer, z, id), collects dirty rectangles, runs timed actions
// and action groups, delivers sent and posted engine messages, answers hit tests and
// hands the paint module a draw list on each tick. UI thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/ActionRecords.h"
#include "engine/BaseModule.h"
#include "engine/DrawList.h"
#include "engine/MemPool.h"
#include "engine/PicTypes.h"
#include "engine/PObject.h"

namespace Tarvex {

class BITObject;
class PlaneObject;
class CTextPainter;

// Messages of the object module.
enum : unsigned {
  TVM_OBJ_REMOVE = 1015,            // param1 PObject*: destroy it now
  TVM_OBJ_DELIVER_FREE = 1016,      // param1 pooled TARVEX_MSG*: deliver, then back to the pool
  TVM_OBJ_SEND = 1017,              // param1 TARVEX_MSG*: deliver now; result the OnEvent result
  TVM_OBJ_POST = 1018,              // param1 TARVEX_MSG*: deliver a copy at a later tick
  TVM_OBJ_DELIVER_CALLBACK = 1019,  // param1 new'd TARVEX_MSG*, param2 release function or 0
  TVM_OBJ_DELIVER_INPUT = 1020,     // param1 input event message: deliver, then TVM_INPUT_FREE
  TVM_OBJ_INVALIDATE = 1021,        // param1 PObject*
  TVM_OBJ_ADDACTION = 1023,         // param1 ACTION_RECORD* from AllocAction
  TVM_OBJ_BEGINGROUP = 1024,        // param1 ACTION_GROUP* from AllocGroup
  TVM_OBJ_NEXTGROUP = 1025,         // param1 ACTION_GROUP* from AllocGroup
  TVM_OBJ_ENDGROUP = 1026,
  TVM_OBJ_CANCELACTION = 1027,      // param1 low, param2 high word of the action id
  TVM_OBJ_CANCELGROUP = 1028,       // param1 low, param2 high word of the group id
  TVM_OBJ_CANCELOBJECT = 1029,      // param1 PObject* or object id
  TVM_OBJ_REDRAWALL = 1030,
};

// Release function of TVM_OBJ_DELIVER_CALLBACK.
typedef void (*MSG_RELEASE)(TARVEX_MSG* msg);

class ObjectModule : public BaseModule {
 public:
  ObjectModule();
  ~ObjectModule() override;

  BOOL Init() override;
  // Destroys every object first, then the pools the objects' messages may still use.
  void Uninit() override;
  // Queued messages, timed actions, then the paint pass.
  void Process(DWORD now) override;
  int GetModuleId() override { return MODULE_OBJECT; }
  const char* GetModuleName() override { return "ObjectModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;
  int GetMaxMessages() override { return 0x100000; }

  // Registers `object` (owned by the module from now on), gives it the next id, sets
  // z = id - 10000, takes its parent from `creator`; returns its OnCreate result.
  virtual int AddObject(PObject* object, PObject* creator);
  virtual PObject* NewObject(PObject* creator);
  // A bitmap object showing `pic`, sized to its cell.
  virtual BITObject* NewBitObject(const PICINFO& pic, PObject* creator);
  // A plane object with its own canvas of w x h pixels and the module's text painter.
  virtual PlaneObject* NewPlaneObject(int width, int height, COLORREF back, PObject* creator);
  // Cancels the object's actions, takes it out of the scene and deletes it; nothing for
  // an unknown id.
  virtual void DestroyObject(DWORD id);
  // The input-enabled, not hit-transparent object at scene-relative point (x, y) with
  // the highest layer, then the highest z; see HitTest in the .cpp for equal z.
  virtual PObject* HitTest(int x, int y);
  // From the object up its owners, the id of the first focusable one, or 0.
  virtual DWORD FindFocusTarget(DWORD id);
  // First registered object with that name (byte-wise), or NULL.
  virtual PObject* FindObjectByName(const char* text);
  virtual PObject* GetObjectById(DWORD id);
  virtual void SetViewSize(int w, int h);
  virtual void SetViewCenter(int x, int y);
  // The whole view becomes dirty and a paint pass runs at once.
  virtual void RedrawAll();
  // Highest z in that layer, or 0 when none is above 0.
  virtual double GetTopZ(DWORD layer);
  // Entries before the object in the draw order, minus one (count - 1 when absent).
  virtual int GetDrawIndex(DWORD id);
  virtual bool IsDrawOrderSorted();
  virtual void SetHitTestFloorZ(double z) { m_dHitFloorZ = z; }
  virtual void SetFullRedraw(bool full) { m_bFullRedraw = full; }
  // A zeroed record with the next 64-bit id, owned by the module.
  virtual ACTION_RECORD* AllocAction();
  virtual ACTION_GROUP* AllocGroup();
  // The object's old and new areas become dirty; it enters or leaves the draw order.
  virtual void UpdateObject(PObject* object);
  // OnEvent of the target; 0 when the target is not registered (an owned text in the
  // message is then freed).
  virtual int DeliverMsg(const TARVEX_MSG& msg);
  virtual void PostMsgCopy(const TARVEX_MSG& msg);
  virtual int DeliverActionEnd(const TARVEX_MSG& msg);

  // Adds a scene rectangle to the dirty list, clipped to the view and merged.
  void AddDirtyRect(const RECT& rect);
  void RunActions();
  void PaintPass();
  // Action records not cancelled.
  int CountActions() const;
  void AddAction(ACTION_RECORD* rec);
  void BeginGroup(ACTION_GROUP* group);
  void NextGroup(ACTION_GROUP* group);
  void EndGroup();
  void CancelAction(uint64_t id);
  void CancelGroup(uint64_t id);
  void CancelObjectActions(DWORD objectId);

  int GetObjectCount() const { return static_cast<int>(m_registry.size()); }
  const RECT& GetViewRect() const { return m_rcView; }
  POINT GetViewCenter() const { return POINT{m_nCenterX, m_nCenterY}; }
  // Client coordinates of the host window <-> scene coordinates.
  POINT SceneToClient(LONG x, LONG y) const { return POINT{x - m_rcView.left, y - m_rcView.top}; }
  POINT ClientToScene(LONG x, LONG y) const { return POINT{x + m_rcView.left, y + m_rcView.top}; }
  const std::vector<RECT>& GetDirtyRects() const { return m_dirty; }
  ACTION_GROUP* GetOpenGroup() const { return m_pOpenGroup; }
  // The painter lent to plane objects for text: Init makes one unless one was set before.
  void SetTextPainter(std::shared_ptr<CTextPainter> painter) { m_pTextPainter = std::move(painter); }
  CTextPainter* GetTextPainter() const { return m_pTextPainter.get(); }

 private:
  struct RegNode {
    PObject* obj = nullptr;
    OBJSTATE snapshot;
    bool inDrawOrder = false;
    std::list<RegNode*>::iterator drawPos;
  };

  bool IsDrawable(const OBJSTATE& s) const;
  void InsertDrawOrder(RegNode* node);
  void RemoveDrawOrder(RegNode* node);
  void RebuildDrawOrder();
  void RemoveEntry(RegNode* node);
  uint64_t NextId();
  void FreeAction(ACTION_RECORD* rec);
  void FreeGroup(ACTION_GROUP* group);
  void EndOfAction(ACTION_RECORD* rec, bool finished);
  void GroupWorkDone(ACTION_GROUP* group);
  void FinishGroup(ACTION_GROUP* group);
  void ReleaseStep(ACTION_GROUP* step);
  void MarkGroupCancelled(ACTION_GROUP* group, bool withNextSteps);
  static void UnlinkSub(ACTION_GROUP* parent, ACTION_GROUP* sub);
  static bool IsLaterStep(const ACTION_GROUP* group);

  std::map<DWORD, std::unique_ptr<RegNode>> m_registry;  // ascending id = registration order
  DWORD m_nLastId = 0;
  std::list<RegNode*> m_drawOrder;
  std::recursive_mutex m_lock;

  CMemPool m_msgPool;
  CMemPool m_itemPool;
  CMemPool m_groupPool;
  CMemPool m_actionPool;
  bool m_bPoolsReady = false;

  int m_nCenterX = 0;
  int m_nCenterY = 0;
  RECT m_rcView{};
  std::vector<RECT> m_dirty;
  std::shared_ptr<CTextPainter> m_pTextPainter;
  bool m_bFullRedraw = false;

  ACTION_GROUP* m_pOpenGroup = nullptr;
  ACTION_RECORD* m_pFirstAction = nullptr;
  ACTION_RECORD* m_pLastAction = nullptr;
  std::unordered_map<uint64_t, ACTION_GROUP*> m_groups;  // live groups by id
  uint64_t m_nIdCounter = 0;
  double m_dHitFloorZ = -9999999.99999;
};

}  // namespace Tarvex
