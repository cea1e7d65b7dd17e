// CMap: a hash map with MFC's members. Iteration (GetStartPosition/GetNextAssoc) runs in
// insertion order; GetNextAssoc moves the position on before it returns, so the entry
// just returned may be removed while walking. A value's address stays valid until its
// key is removed.
#pragma once

#include <unordered_map>
#include <utility>

#include "port/mfc/CObject.h"
#include "port/mfc/CString.h"
#include "port/mfc/Position.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
  struct Assoc {
    Assoc* pNext;
    Assoc* pPrev;
    KEY key;
    VALUE value;
  };

 public:
  // The block size is kept for callers that pass one.
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty(); }

  // Sizes the table for about hashSize entries; the map grows by itself in any case.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    m_index.reserve(hashSize);
    m_nHashSize = hashSize;
  }
  UINT GetHashTableSize() const { return m_nHashSize; }

  // TRUE and the value when the key is present; rValue is untouched otherwise.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    rValue = it->second->value;
    return TRUE;
  }
  // The value of the key, added (value-initialised) when absent.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    Assoc* a = new Assoc{nullptr, m_pTail, k, VALUE()};
    (m_pTail ? m_pTail->pNext : m_pHead) = a;
    m_pTail = a;
    m_index.emplace(std::move(k), a);
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  // TRUE when the key was present and is now removed.
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    Assoc* a = it->second;
    m_index.erase(it);
    (a->pPrev ? a->pPrev->pNext : m_pHead) = a->pNext;
    (a->pNext ? a->pNext->pPrev : m_pTail) = a->pPrev;
    delete a;
    return TRUE;
  }
  void RemoveAll() {
    m_index.clear();
    while (m_pHead) {
      Assoc* next = m_pHead->pNext;
      delete m_pHead;
      m_pHead = next;
    }
    m_pTail = nullptr;
  }

  // NULL for an empty map.
  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  // The entry at rNextPosition (which must not be NULL); rNextPosition moves to the next
  // entry, NULL after the last.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    const Assoc* a = reinterpret_cast<const Assoc*>(rNextPosition);
    rKey = a->key;
    rValue = a->value;
    rNextPosition = reinterpret_cast<POSITION>(a->pNext);
  }

 private:
  std::unordered_map<KEY, Assoc*> m_index;
  Assoc* m_pHead = nullptr;
  Assoc* m_pTail = nullptr;
  UINT m_nHashSize = 17;
};
