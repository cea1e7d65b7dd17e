/*
 * Keeps the scene's objects in a registry and turns their changes into draw lists. Adding,
 * updating or destroying an object marks the visible area it covers as dirty and moves it in or
 * out of the draw order; the paint pass then collects the objects that meet the dirty rectangles.
 * Positions and dirty rectangles are in scene coordinates until that pass shifts them by the
 * view's corner. The draw order is sorted by the state snapshot in each registry node, so a
 * changed object is re-sorted only by UpdateObject or RebuildDrawOrder. Init must have created the
 * pools before a message can be posted or a frame painted.
 */
#include "engine/ObjectModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/BITObject.h"
#include "engine/CDexPic.h"
#include "engine/CTextPainter.h"
#include "engine/GameCore.h"
#include "engine/InputModule.h"
#include "engine/PaintMsgIds.h"
#include "engine/PlaneObject.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

constexpr DWORD kBlocksPerChunk = 64;

// Compares position, size and rotation only, so a change of layer or z alone counts as the same
// box.
bool SameBox(const OBJSTATE& a, const OBJSTATE& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.rotation == b.rotation;
}

// Rectangles that only share an edge do not meet: one ending at right = 10 and one starting at
// left = 10 have an empty intersection.
bool Meets(const RECT& a, const RECT& b) {
  RECT r;
  return IntersectRect(&r, &a, &b) != FALSE;
}

struct DPoint {
  double x, y;
};

// Twice the signed area of the triangle o, a, b: the sign tells on which side of the line o-a the
// point b lies, and 0 means all three are on one line.
double Cross(DPoint o, DPoint a, DPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Checks only the bounding box of a-b, so it is meaningful only for a point already known to lie
// on the line through a and b.
bool OnSegment(DPoint p, DPoint a, DPoint b) {
  return std::min(a.x, b.x) - 1e-7 <= p.x && p.x <= std::max(a.x, b.x) + 1e-7 && std::min(a.y, b.y) - 1e-7 <= p.y &&
         p.y <= std::max(a.y, b.y) + 1e-7;
}

// Segments a-b and c-d touch or cross (tolerance 1e-7).
bool SegmentsCross(DPoint a, DPoint b, DPoint c, DPoint d) {
  // A true crossing needs the ends of each segment on opposite sides of the other. For (0,0)-(4,4)
  // against (0,4)-(4,0) this gives d1 = -16, d2 = 16, d3 = 16, d4 = -16, so they cross.
  double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 1e-7 && d2 < -1e-7) || (d1 < -1e-7 && d2 > 1e-7)) && ((d3 > 1e-7 && d4 < -1e-7) || (d3 < -1e-7 && d4 > 1e-7)))
    return true;
  // A product near 0 puts the end point on the other segment's line, but perhaps beyond its ends;
  // OnSegment rules that out. These four tests also cover touching ends and overlapping segments
  // on one line.
  if (std::fabs(d1) <= 1e-7 && OnSegment(a, c, d)) return true;
  if (std::fabs(d2) <= 1e-7 && OnSegment(b, c, d)) return true;
  if (std::fabs(d3) <= 1e-7 && OnSegment(c, a, b)) return true;
  if (std::fabs(d4) <= 1e-7 && OnSegment(d, a, b)) return true;
  return false;
}

// Half-open like a RECT: the left and top edges belong to it, the right and bottom edges do not.
bool InRect(const RECT& r, double x, double y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Whether the object (state in buffer coordinates) meets the dirty rectangle.
bool EngineHitBox(const OBJSTATE& s, const RECT& rect) {
  RECT box = GetObjectBox(s);
  if (s.rotation == 0.0) return Meets(box, rect);
  // The box corners are turned about the object's position (s.x, s.y); the true here and the false
  // further down select opposite directions of rotation.
  POINT c[4] = {RotatePoint(box.left, box.top, s.x, s.y, s.rotation, true),
                RotatePoint(box.right, box.top, s.x, s.y, s.rotation, true),
                RotatePoint(box.right, box.bottom, s.x, s.y, s.rotation, true),
                RotatePoint(box.left, box.bottom, s.x, s.y, s.rotation, true)};
  DPoint q[4];
  for (int i = 0; i < 4; ++i) q[i] = {double(c[i].x), double(c[i].y)};
  DPoint r[4] = {{double(rect.left), double(rect.top)},
                 {double(rect.right), double(rect.top)},
                 {double(rect.right), double(rect.bottom)},
                 {double(rect.left), double(rect.bottom)}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (SegmentsCross(q[i], q[(i + 1) % 4], r[j], r[(j + 1) % 4])) return true;
  // No edges cross when one shape lies inside the other, so two points are tested as well: the
  // object's pivot against the rectangle, then the rectangle's centre, turned back by the angle,
  // against the unrotated box.
  if (InRect(rect, s.x, s.y)) return true;
  // Integer division, done before the conversion to double: left 0 and right 11 give 6, not 5.5.
  double cx = (rect.left + rect.right + 1) / 2, cy = (rect.top + rect.bottom + 1) / 2;
  POINT back = RotatePoint(cx, cy, s.x, s.y, s.rotation, false);
  return InRect(box, back.x, back.y);
}

}  // namespace

// Takes ownership of the list with its items and rectangles. The items were built by placement new
// in pool blocks, so each is destroyed explicitly and its block returned, never deleted; the pool
// must therefore outlive the list.
void FreeDrawList(DRAW_LIST* list) {
  if (!list) return;
  for (DRAW_ITEM* item = list->pFirst; item;) {
    DRAW_ITEM* next = item->pNext;
    item->~DRAW_ITEM();
    if (list->pItemPool) list->pItemPool->Free(item);
    item = next;
  }
  delete[] list->pRects;
  delete list;
}

ObjectModule::ObjectModule() = default;

ObjectModule::~ObjectModule() { Uninit(); }

BOOL ObjectModule::Init() {
  // Each pool serves one type, and its block size is that type's size.
  m_msgPool.Create(sizeof(TARVEX_MSG), kBlocksPerChunk);
  m_itemPool.Create(sizeof(DRAW_ITEM), kBlocksPerChunk);
  m_groupPool.Create(sizeof(ACTION_GROUP), kBlocksPerChunk);
  m_actionPool.Create(sizeof(ACTION_RECORD), kBlocksPerChunk);
  m_bPoolsReady = true;
  // The painter that every plane object of the module draws its text with.
  if (!m_pTextPainter) m_pTextPainter = std::make_shared<CTextPainter>();
  return TRUE;
}

void ObjectModule::Uninit() {
  // Objects go first: their destructors may still post messages or remove children.
  for (auto& [id, node] : m_registry) node->obj->RemoveAllChildren();
  while (!m_registry.empty()) DestroyObject(m_registry.begin()->first);
  for (ACTION_RECORD* rec = m_pFirstAction; rec;) {
    ACTION_RECORD* next = rec->pNext;
    FreeAction(rec);
    rec = next;
  }
  m_pFirstAction = m_pLastAction = nullptr;
  for (auto& [id, group] : m_groups) {
    group->~ACTION_GROUP();
    m_groupPool.Free(group);
  }
  m_groups.clear();
  m_pOpenGroup = nullptr;
  m_dirty.clear();
  m_msgPool.Destroy();
  m_itemPool.Destroy();
  m_groupPool.Destroy();
  m_actionPool.Destroy();
  // From here on PostMsgCopy and PaintPass return at once, as both take their blocks from the
  // pools.
  m_bPoolsReady = false;
}

void ObjectModule::Process(DWORD now) {
  (void)now;
  // Messages and actions run before painting, so what they change is in the draw list of the same
  // tick.
  DispatchQueued();
  RunActions();
  PaintPass();
}

int ObjectModule::OnMessage(UINT message, intptr_t param1, intptr_t param2) {
  auto* msg = reinterpret_cast<TARVEX_MSG*>(param1);
  switch (message) {
    case TVM_OBJ_REMOVE:
      // A nonzero param2 is the object's id and param1 is then ignored; otherwise param1 is the
      // object pointer.
      if (param2) {
        DestroyObject(static_cast<DWORD>(param2));
      } else {
        // Found by identity, so a pointer to an object already gone is never followed.
        for (auto& [id, node] : m_registry)
          if (node->obj == reinterpret_cast<PObject*>(param1)) {
            // DestroyObject erases the entry the loop stands on, so the loop must end right after
            // it.
            DestroyObject(id);
            break;
          }
      }
      return 0;
    case TVM_OBJ_DELIVER_FREE:
      if (!msg) return 1;
      DeliverMsg(*msg);
      // The counterpart of PostMsgCopy: the copy was built in a pool block, so its destructor runs
      // first and the block then goes back.
      msg->~TARVEX_MSG();
      if (m_bPoolsReady) m_msgPool.Free(msg);
      return 1;
    case TVM_OBJ_SEND:
      return msg ? DeliverMsg(*msg) : 0;
    case TVM_OBJ_POST:
      if (msg) PostMsgCopy(*msg);
      return 1;
    case TVM_OBJ_DELIVER_CALLBACK:
      if (!msg) return 0;
      DeliverMsg(*msg);
      // The message belongs to this handler after delivery: the release function disposes of it if
      // one was given, otherwise it must have come from plain new.
      if (param2)
        reinterpret_cast<MSG_RELEASE>(param2)(msg);
      else
        delete msg;
      return 0;
    case TVM_OBJ_DELIVER_INPUT:
      if (!msg) return 0;
      DeliverMsg(*msg);
      // The event message stays the input module's, which gets it back only after the target has
      // handled it.
      PostModuleMsg(MODULE_INPUT, TVM_INPUT_FREE, param1);
      return 0;
    case TVM_OBJ_INVALIDATE:
      UpdateObject(reinterpret_cast<PObject*>(param1));
      return 0;
    case TVM_OBJ_ADDACTION:
      AddAction(reinterpret_cast<ACTION_RECORD*>(param1));
      return 0;
    case TVM_OBJ_BEGINGROUP:
      BeginGroup(reinterpret_cast<ACTION_GROUP*>(param1));
      return 0;
    case TVM_OBJ_NEXTGROUP:
      NextGroup(reinterpret_cast<ACTION_GROUP*>(param1));
      return 0;
    case TVM_OBJ_ENDGROUP:
      EndGroup();
      return 0;
    case TVM_OBJ_CANCELACTION:
      // Joins the two 32-bit halves of the id: param2 = 1 and param1 = 5 give 4294967301. The
      // casts to uint32_t keep a negative param1 from filling the high half by sign extension.
      CancelAction((uint64_t(uint32_t(param2)) << 32) | uint32_t(param1));
      return 0;
    case TVM_OBJ_CANCELGROUP:
      CancelGroup((uint64_t(uint32_t(param2)) << 32) | uint32_t(param1));
      return 0;
    case TVM_OBJ_CANCELOBJECT:
      CancelObjectActions(static_cast<DWORD>(param1));
      return 0;
    case TVM_OBJ_REDRAWALL:
      RedrawAll();
      return 0;
    default:
      return 0;
  }
}

// Decides who is in the draw order: shown, not flagged invisible, and with a clipped box that
// overlaps the view.
bool ObjectModule::IsDrawable(const OBJSTATE& s) const {
  return s.dwShown && !(s.dwFlags & OBJ_INVISIBLE) && Meets(GetClippedBox(s), m_rcView);
}

int ObjectModule::AddObject(PObject* object, PObject* creator) {
  if (!object) return 0;
  auto node = std::make_unique<RegNode>();
  RegNode* n = node.get();
  n->obj = object;
  DWORD id = ++m_nLastId;
  object->Attach(GetCore(), id);
  // The subtraction is done in double, so low ids give a negative z instead of wrapping: the first
  // object gets -9999. Later objects get a higher z and so lie on top within a layer. The snapshot
  // is taken after this, since the draw order sorts by it.
  object->SetZ(id - 10000.0);
  object->GetState(&n->snapshot);
  m_registry.emplace(id, std::move(node));
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsDrawable(n->snapshot)) {
      AddDirtyRect(GetClippedBox(n->snapshot));
      InsertDrawOrder(n);
    }
  }
  if (creator) {
    // The new object becomes a sibling of its creator, not a child: it gets the creator's parent,
    // if there is one.
    PObject* parent = creator->GetParentObj();
    if (parent) object->SetParentObj(parent);
  }
  // Called last, when the object has its id, z and parent and can be found in the registry.
  return object->OnCreate();
}

PObject* ObjectModule::NewObject(PObject* creator) {
  auto* obj = new PObject();
  AddObject(obj, creator);
  return obj;
}

BITObject* ObjectModule::NewBitObject(const PICINFO& pic, PObject* creator) {
  auto* obj = new BITObject();
  // The picture is set before registration, because AddObject takes the first snapshot and calls
  // OnCreate.
  obj->SetPicture(pic, TRUE);
  AddObject(obj, creator);
  return obj;
}

PlaneObject* ObjectModule::NewPlaneObject(int width, int height, COLORREF back, PObject* creator) {
  auto* obj = new PlaneObject();
  obj->Create(width, height, back, m_pTextPainter.get());
  AddObject(obj, creator);
  return obj;
}

void ObjectModule::DestroyObject(DWORD id) {
  auto it = m_registry.find(id);
  if (it == m_registry.end()) return;
  CancelObjectActions(id);
  // The node leaves the registry before the object is deleted, so a destructor that calls back
  // into the module no longer finds this id and cannot destroy it twice.
  std::unique_ptr<RegNode> node = std::move(it->second);
  m_registry.erase(it);
  RemoveEntry(node.get());
}

// Marks the object's area dirty and unlinks it from the draw order under the lock, then deletes it
// with the lock released by this function.
void ObjectModule::RemoveEntry(RegNode* node) {
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OBJSTATE s;
    node->obj->GetState(&s);
    if (s.dwShown && !(s.dwFlags & OBJ_INVISIBLE)) AddDirtyRect(GetClippedBox(s));
    RemoveDrawOrder(node);
  }
  delete node->obj;
  node->obj = nullptr;
}

void ObjectModule::UpdateObject(PObject* object) {
  if (!object) return;
  auto it = m_registry.find(object->GetId());
  // The id must still map to this very pointer, so an object that was never registered here is
  // ignored. The object has to be alive, as its id is read from it first.
  if (it == m_registry.end() || it->second->obj != object) return;
  RegNode* n = it->second.get();
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  OBJSTATE now;
  object->GetState(&now);
  // After a move or resize the old area must be repainted too, or the former image would stay on
  // screen; with an unchanged box the new area covers it.
  if (!SameBox(n->snapshot, now)) AddDirtyRect(GetClippedBox(n->snapshot));
  AddDirtyRect(GetClippedBox(now));
  n->snapshot = now;
  // Taken out and inserted again even if it did not move, since its layer, z or visibility may
  // have changed.
  RemoveDrawOrder(n);
  if (IsDrawable(now)) InsertDrawOrder(n);
}

// Inserts before the first entry that sorts after the node by layer, then z, then id. The node
// must not be in the list already. List iterators survive other inserts and erases, so the stored
// drawPos lets RemoveDrawOrder erase without a search.
void ObjectModule::InsertDrawOrder(RegNode* node) {
  const OBJSTATE& s = node->snapshot;
  DWORD id = node->obj->GetId();
  auto pos = std::find_if(m_drawOrder.begin(), m_drawOrder.end(), [&](RegNode* o) {
    const OBJSTATE& t = o->snapshot;
    if (t.dwLayer != s.dwLayer) return t.dwLayer > s.dwLayer;
    if (t.z != s.z) return t.z > s.z;
    return o->obj->GetId() > id;
  });
  node->drawPos = m_drawOrder.insert(pos, node);
  node->inDrawOrder = true;
}

void ObjectModule::RemoveDrawOrder(RegNode* node) {
  if (!node->inDrawOrder) return;
  m_drawOrder.erase(node->drawPos);
  node->inDrawOrder = false;
}

void ObjectModule::RebuildDrawOrder() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Clearing the list invalidates every stored drawPos, so the flags go first; a node left flagged
  // would make RemoveDrawOrder erase through a dead iterator.
  for (RegNode* n : m_drawOrder) n->inDrawOrder = false;
  m_drawOrder.clear();
  for (auto& [id, node] : m_registry) {
    node->obj->GetState(&node->snapshot);
    if (IsDrawable(node->snapshot)) {
      InsertDrawOrder(node.get());
      // AddDirtyRect takes m_lock again, which works because the mutex is recursive.
      AddDirtyRect(GetClippedBox(node->snapshot));
    }
  }
}

PObject* ObjectModule::GetObjectById(DWORD id) {
  auto it = m_registry.find(id);
  return it == m_registry.end() ? nullptr : it->second->obj;
}

PObject* ObjectModule::FindObjectByName(const char* text) {
  if (!text) return nullptr;
  for (auto& [id, node] : m_registry) {
    const char* name = node->obj->GetName();
    if (name && std::strcmp(name, text) == 0) return node->obj;
  }
  return nullptr;
}

DWORD ObjectModule::FindFocusTarget(DWORD id) {
  for (PObject* o = GetObjectById(id); o; o = o->GetOwner())
    if (o->IsFocusable()) return o->GetId();
  return 0;
}

// Of the objects under the point, the highest layer wins, then the highest z. At equal
// layer and z the one later in the draw order wins: it is the one drawn on top, so a
// click lands on what the player sees.
PObject* ObjectModule::HitTest(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  PObject* best = nullptr;
  DWORD bestLayer = 0;
  double bestZ = m_dHitFloorZ;
  for (RegNode* n : m_drawOrder) {
    PObject* o = n->obj;
    if (!o->IsInputEnabled() || o->IsHitTransparent() || !o->HitTest(x, y)) continue;
    DWORD layer = o->GetLayer();
    double z = o->GetZ();
    // The first candidate in layer 0 must lie strictly above the floor z; a candidate in a higher
    // layer wins whatever its z. Once there is a best, >= lets the later of two equals win.
    bool wins = layer > bestLayer || (layer == bestLayer && (best ? z >= bestZ : z > bestZ));
    if (wins) {
      best = o;
      bestLayer = layer;
      bestZ = z;
    }
  }
  return best;
}

double ObjectModule::GetTopZ(DWORD layer) {
  // With the z given at registration, ids up to 10000 are at or below 0, so the result stays 0
  // until some object in the layer is above that.
  double top = 0.0;
  for (auto& [id, node] : m_registry)
    if (node->obj->GetLayer() == layer) top = std::max(top, node->obj->GetZ());
  return top;
}

int ObjectModule::GetDrawIndex(DWORD id) {
  int index = -1;
  for (RegNode* n : m_drawOrder) {
    if (n->obj->GetId() == id) return index;
    ++index;
  }
  return index;
}

// Reads the objects' current layer and z, not the snapshots, so an object changed without
// UpdateObject can make this false. The z comparison starts afresh in each layer, and the order of
// ids at equal z is not checked.
bool ObjectModule::IsDrawOrderSorted() {
  DWORD layer = 0;
  double z = -9999999.0;
  bool first = true;
  for (RegNode* n : m_drawOrder) {
    const DWORD objLayer = n->obj->GetLayer();
    const double objZ = n->obj->GetZ();
    if (!first && objLayer < layer) return false;
    if (first || objLayer != layer) z = -9999999.0;
    if (objZ < z) return false;
    layer = objLayer;
    z = objZ;
    first = false;
  }
  return true;
}

void ObjectModule::SetViewSize(int w, int h) {
  // An odd size puts the extra pixel left of or above the centre: with the centre at 400, w = 800
  // spans 0 to 800 and w = 801 spans -1 to 800.
  m_rcView.left = m_nCenterX - (w + 1) / 2;
  m_rcView.right = m_rcView.left + w;
  m_rcView.top = m_nCenterY - (h + 1) / 2;
  m_rcView.bottom = m_rcView.top + h;
  RebuildDrawOrder();
}

void ObjectModule::SetViewCenter(int x, int y) {
  // The shift is measured from the old centre, so the rectangle must move before the new centre is
  // stored.
  OffsetRect(&m_rcView, x - m_nCenterX, y - m_nCenterY);
  m_nCenterX = x;
  m_nCenterY = y;
  RebuildDrawOrder();
}

void ObjectModule::RedrawAll() {
  AddDirtyRect(m_rcView);
  PaintPass();
}

void ObjectModule::AddDirtyRect(const RECT& rect) {
  RECT r;
  // An area wholly outside the view adds nothing.
  if (!IntersectRect(&r, &rect, &m_rcView)) return;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (RECT& old : m_dirty) {
    RECT u;
    if (!UnionRect(&u, &old, &r)) continue;
    // If the union equals one of the two rectangles, that one contains the other and is enough
    // alone.
    if (EqualRect(&u, &r)) {
      old = r;
      return;
    }
    if (EqualRect(&u, &old)) return;
    // Rectangles with the same left and right, or the same top and bottom, are joined even across
    // a gap: rows 0-10 and 50-60 of equal width become 0-60. That repaints more but keeps the list
    // short.
    if ((old.left == r.left && old.right == r.right) || (old.top == r.top && old.bottom == r.bottom)) {
      old = u;
      return;
    }
  }
  m_dirty.push_back(r);
}

void ObjectModule::PaintPass() {
  if (m_dirty.empty()) return;
  // While the window is minimised the dirty list is kept, so those areas are painted once it is
  // restored.
  if (GetCore() && GetCore()->GetMainWnd() && IsIconic(GetCore()->GetMainWnd())) return;
  if (!m_bPoolsReady) return;
  DRAW_LIST* list = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    list = new DRAW_LIST;
    list->nCenterX = m_nCenterX;
    list->nCenterY = m_nCenterY;
    list->pItemPool = &m_itemPool;
    const LONG vw = m_rcView.right - m_rcView.left, vh = m_rcView.bottom - m_rcView.top;
    if (m_bFullRedraw) {
      list->pRects = new RECT[1]{RECT{0, 0, vw, vh}};
      list->nRectCount = 1;
    } else {
      list->nRectCount = static_cast<int>(m_dirty.size());
      list->pRects = new RECT[m_dirty.size()];
      for (size_t i = 0; i < m_dirty.size(); ++i) {
        list->pRects[i] = m_dirty[i];
        // From scene to buffer coordinates, where the view's top left corner is (0, 0); the object
        // states below get the same shift, so both can be compared.
        OffsetRect(&list->pRects[i], -m_rcView.left, -m_rcView.top);
      }
    }
    // Items are appended through a pointer to the last link, so the list keeps the draw order and
    // lower objects are painted first.
    DRAW_ITEM** tail = &list->pFirst;
    for (RegNode* n : m_drawOrder) {
      CDexPic* pic = n->obj->GetPic();
      if (!pic) continue;
      OBJSTATE s;
      n->obj->GetState(&s);
      s.x -= m_rcView.left;
      s.y -= m_rcView.top;
      if (s.dwFlags & OBJ_CLIP) OffsetRect(&s.rcClip, -m_rcView.left, -m_rcView.top);
      bool meets = m_bFullRedraw;
      for (int i = 0; !meets && i < list->nRectCount; ++i) meets = EngineHitBox(s, list->pRects[i]);
      if (!meets) continue;
      void* block = m_itemPool.Alloc(sizeof(DRAW_ITEM));
      if (!block) continue;
      auto* item = new (block) DRAW_ITEM;
      item->state = s;
      item->pPic = pic;
      *tail = item;
      tail = &item->pNext;
    }
    m_dirty.clear();
  }
  // The paint module receives the list itself, not a copy; without that module the list is freed
  // here.
  if (FindModule(MODULE_PAINT))
    SendModuleMsg(MODULE_PAINT, TVM_PAINT_FRAME, reinterpret_cast<intptr_t>(list));
  else
    FreeDrawList(list);
}

int ObjectModule::DeliverMsg(const TARVEX_MSG& msg) {
  PObject* target = GetObjectById(msg.nTarget);
  if (!target) {
    // The receiver owns such a text; with no receiver it is freed here.
    if (CarriesOwnedText(msg.nMsg)) delete[] reinterpret_cast<char*>(msg.nParam1);
    return 0;
  }
  return target->OnEvent(msg);
}

int ObjectModule::DeliverActionEnd(const TARVEX_MSG& msg) {
  PObject* target = GetObjectById(msg.nTarget);
  return target ? target->OnActionEnd(msg) : 0;
}

// The caller keeps its own message. The copy lives in a pool block until TVM_OBJ_DELIVER_FREE
// delivers it and returns the block; without pools or a block nothing is posted.
void ObjectModule::PostMsgCopy(const TARVEX_MSG& msg) {
  if (!m_bPoolsReady) return;
  void* block = m_msgPool.Alloc(sizeof(TARVEX_MSG));
  if (!block) return;
  auto* copy = new (block) TARVEX_MSG(msg);
  PostModuleMsg(MODULE_OBJECT, TVM_OBJ_DELIVER_FREE, reinterpret_cast<intptr_t>(copy));
}

}  // namespace Tarvex
