// Timed actions and action groups of the object module.
//
// A group is one step of a sequence: its actions (and nested sequences) run side by
// side; the next step starts when every one of them has finished or been cancelled.
// The open group is the one being built by Begin/Next/EndGroup. It is never freed
// while open: work that finishes meanwhile leaves it empty, and the builder's next
// call then treats it as the empty group it has become.
#include <new>

#include "engine/GameCore.h"
#include "engine/ObjectModule.h"

namespace Tarvex {

namespace {
// New[] texts for the error channel, which frees them.
intptr_t ErrorText(const char* text) {
  size_t n = std::char_traits<char>::length(text) + 1;
  char* copy = new char[n];
  std::char_traits<char>::copy(copy, text, n);
  return reinterpret_cast<intptr_t>(copy);
}
}  // namespace

uint64_t ObjectModule::NextId() { return ++m_nIdCounter; }

ACTION_RECORD* ObjectModule::AllocAction() {
  if (!m_bPoolsReady) return nullptr;
  void* block = m_actionPool.Alloc(sizeof(ACTION_RECORD));
  if (!block) return nullptr;
  auto* rec = new (block) ACTION_RECORD;
  uint64_t id = NextId();
  rec->dwIdLow = static_cast<DWORD>(id);
  rec->dwIdHigh = static_cast<DWORD>(id >> 32);
  return rec;
}

ACTION_GROUP* ObjectModule::AllocGroup() {
  if (!m_bPoolsReady) return nullptr;
  void* block = m_groupPool.Alloc(sizeof(ACTION_GROUP));
  if (!block) return nullptr;
  auto* group = new (block) ACTION_GROUP;
  uint64_t id = NextId();
  group->dwIdLow = static_cast<DWORD>(id);
  group->dwIdHigh = static_cast<DWORD>(id >> 32);
  return group;
}

void ObjectModule::FreeAction(ACTION_RECORD* rec) {
  rec->~ACTION_RECORD();
  m_actionPool.Free(rec);
}

void ObjectModule::FreeGroup(ACTION_GROUP* group) {
  m_groups.erase(group->GetId());
  group->~ACTION_GROUP();
  m_groupPool.Free(group);
}

int ObjectModule::CountActions() const {
  int n = 0;
  for (const ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
    if (!r->dwCancelled) ++n;
  return n;
}

bool ObjectModule::IsLaterStep(const ACTION_GROUP* group) {
  for (const ACTION_GROUP* g = group; g; g = g->pParent)
    if (g->pPrevStep) return true;
  return false;
}

void ObjectModule::AddAction(ACTION_RECORD* rec) {
  if (!rec) return;
  rec->pNext = nullptr;
  rec->pGroup = m_pOpenGroup;
  if (m_pOpenGroup) {
    ++m_pOpenGroup->dwPending;
    rec->dwWaiting = IsLaterStep(m_pOpenGroup) ? 1 : 0;
  }
  if (m_pLastAction)
    m_pLastAction->pNext = rec;
  else
    m_pFirstAction = rec;
  m_pLastAction = rec;
}

void ObjectModule::BeginGroup(ACTION_GROUP* group) {
  if (!group) return;
  group->pParent = m_pOpenGroup;
  group->pPrevStep = group->pNextStep = group->pFirstSub = group->pNextSibling = nullptr;
  group->dwPending = 0;
  if (m_pOpenGroup) {
    ++m_pOpenGroup->dwPending;
    ACTION_GROUP** link = &m_pOpenGroup->pFirstSub;
    while (*link) link = &(*link)->pNextSibling;
    *link = group;
  }
  m_groups[group->GetId()] = group;
  m_pOpenGroup = group;
}

void ObjectModule::UnlinkSub(ACTION_GROUP* parent, ACTION_GROUP* sub) {
  if (!parent) return;
  for (ACTION_GROUP** link = &parent->pFirstSub; *link; link = &(*link)->pNextSibling)
    if (*link == sub) {
      *link = sub->pNextSibling;
      sub->pNextSibling = nullptr;
      return;
    }
}

void ObjectModule::NextGroup(ACTION_GROUP* group) {
  if (!group) return;
  ACTION_GROUP* open = m_pOpenGroup;
  if (!open) {
    PostModuleMsg(MODULE_ERROR, TVM_ERR_MODULE_FAULT, ErrorText("can't NextGroup without BeginGroup!"));
    m_groupPool.Free(group);
    return;
  }
  group->pNextStep = group->pFirstSub = group->pNextSibling = nullptr;
  group->dwPending = 0;
  if (open->dwPending) {
    group->pPrevStep = open;
    group->pParent = open->pParent;
    open->pNextStep = group;
  } else {
    // The empty open group is replaced: the new one takes its ids and its place.
    group->dwIdLow = open->dwIdLow;
    group->dwIdHigh = open->dwIdHigh;
    group->pParent = open->pParent;
    group->pPrevStep = open->pPrevStep;
    group->pFirstSub = open->pFirstSub;
    group->pNextSibling = open->pNextSibling;
    if (open->pPrevStep) open->pPrevStep->pNextStep = group;
    if (open->pParent)
      for (ACTION_GROUP** link = &open->pParent->pFirstSub; *link; link = &(*link)->pNextSibling)
        if (*link == open) {
          *link = group;
          break;
        }
    for (ACTION_GROUP* sub = group->pFirstSub; sub; sub = sub->pNextSibling) sub->pParent = group;
    for (ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
      if (r->pGroup == open) r->pGroup = group;
    FreeGroup(open);
  }
  m_groups[group->GetId()] = group;
  m_pOpenGroup = group;
}

void ObjectModule::EndGroup() {
  ACTION_GROUP* open = m_pOpenGroup;
  if (!open) {
    PostModuleMsg(MODULE_ERROR, TVM_ERR_MODULE_FAULT, ErrorText("can't EndGroup without BeginGroup!"));
    return;
  }
  ACTION_GROUP* parent = open->pParent;
  m_pOpenGroup = parent;
  if (open->dwPending) return;
  // An empty step is dropped; a sequence left with no step no longer holds its parent.
  if (open->pPrevStep) {
    open->pPrevStep->pNextStep = nullptr;
  } else if (parent) {
    UnlinkSub(parent, open);
    FreeGroup(open);
    GroupWorkDone(parent);
    return;
  }
  FreeGroup(open);
}

void ObjectModule::GroupWorkDone(ACTION_GROUP* group) {
  if (!group || group->dwPending == 0) return;
  if (--group->dwPending == 0 && group != m_pOpenGroup) FinishGroup(group);
}

void ObjectModule::ReleaseStep(ACTION_GROUP* step) {
  for (ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
    if (r->pGroup == step) r->dwWaiting = 0;
  for (ACTION_GROUP* sub = step->pFirstSub; sub; sub = sub->pNextSibling) ReleaseStep(sub);
}

void ObjectModule::FinishGroup(ACTION_GROUP* group) {
  ACTION_GROUP* parent = group->pParent;
  ACTION_GROUP* next = group->pNextStep;
  if (next) {
    // The next step takes this one's place in the sequence and may start.
    next->pPrevStep = nullptr;
    if (parent)
      for (ACTION_GROUP** link = &parent->pFirstSub; *link; link = &(*link)->pNextSibling)
        if (*link == group) {
          *link = next;
          next->pNextSibling = group->pNextSibling;
          break;
        }
    ReleaseStep(next);
    FreeGroup(group);
    // A released step that is already empty and closed is done at once.
    if (next->dwPending == 0 && next != m_pOpenGroup) FinishGroup(next);
    return;
  }
  UnlinkSub(parent, group);
  FreeGroup(group);
  GroupWorkDone(parent);
}

void ObjectModule::MarkGroupCancelled(ACTION_GROUP* group, bool withNextSteps) {
  for (ACTION_GROUP* g = group; g; g = withNextSteps ? g->pNextStep : nullptr) {
    for (ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
      if (r->pGroup == g) r->dwCancelled = 1;
    for (ACTION_GROUP* sub = g->pFirstSub; sub; sub = sub->pNextSibling) MarkGroupCancelled(sub, true);
  }
}

void ObjectModule::CancelAction(uint64_t id) {
  for (ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
    if (r->GetId() == id) r->dwCancelled = 1;
}

void ObjectModule::CancelGroup(uint64_t id) {
  auto it = m_groups.find(id);
  if (it != m_groups.end()) MarkGroupCancelled(it->second, true);
}

void ObjectModule::CancelObjectActions(DWORD objectId) {
  if (objectId == 0) return;
  for (ACTION_RECORD* r = m_pFirstAction; r; r = r->pNext)
    if (!r->dwCancelled && r->dwTargetId == objectId) r->dwCancelled = 1;
}

void ObjectModule::EndOfAction(ACTION_RECORD* rec, bool finished) {
  if (rec->msgEnd.nMsg) {
    if (finished) {
      DeliverMsg(rec->msgEnd);
      if (rec->msgEnd.nMsg) DeliverActionEnd(rec->msgEnd);
    } else {
      DeliverActionEnd(rec->msgEnd);
    }
  }
  ACTION_GROUP* group = rec->pGroup;
  FreeAction(rec);
  GroupWorkDone(group);
}

void ObjectModule::RunActions() {
  const DWORD now = GetFrameTime();
  ACTION_RECORD* prev = nullptr;
  ACTION_RECORD* rec = m_pFirstAction;
  while (rec) {
    if (rec->dwWaiting) {
      prev = rec;
      rec = rec->pNext;
      continue;
    }
    bool done = false, finished = false;
    PObject* target = rec->dwCancelled ? nullptr : GetObjectById(rec->dwTargetId);
    if (rec->dwCancelled || !target) {
      done = true;
    } else {
      if (rec->dwStartTime == 0) {
        rec->dwStartTime = now ? now : 1;  // 0 means "not started"
      } else if (now < rec->dwLastStep + rec->dwInterval) {
        prev = rec;
        rec = rec->pNext;
        continue;
      }
      rec->dwLastStep = now;
      DWORD elapsed = now >= rec->dwStartTime ? now - rec->dwStartTime : 0;
      if (!rec->pfnStep || rec->pfnStep(target, rec->params, GetCore(), elapsed)) done = finished = true;
    }
    if (!done) {
      prev = rec;
      rec = rec->pNext;
      continue;
    }
    // Unlinked before its end runs, so handlers may add or cancel actions freely.
    if (prev)
      prev->pNext = rec->pNext;
    else
      m_pFirstAction = rec->pNext;
    if (m_pLastAction == rec) m_pLastAction = prev;
    EndOfAction(rec, finished);
    rec = prev ? prev->pNext : m_pFirstAction;
  }
}

}  // namespace Tarvex
