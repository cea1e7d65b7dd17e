// CList: a doubly linked list whose POSITIONs are its nodes. A POSITION stays valid until
// its element is removed; passing a POSITION of another list, or of a removed element,
// is a program fault. GetNext/GetPrev return the element at the position and move the
// position on (NULL past either end), so elements may be removed while walking.
#pragma once

#include <memory>
#include <utility>

#include "port/mfc/CObject.h"
#include "port/mfc/Position.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct Node {
    Node* pNext;
    Node* pPrev;
    TYPE data;
  };

 public:
  // The block size is kept for callers that pass one; nodes are allocated one by one.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // Head and tail of a non-empty list.
  TYPE& GetHead() { return m_pHead->data; }
  const TYPE& GetHead() const { return m_pHead->data; }
  TYPE& GetTail() { return m_pTail->data; }
  const TYPE& GetTail() const { return m_pTail->data; }

  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, newElement); }
  void AddHead(const CList* pNewList) {
    for (Node* n = pNewList->m_pTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* pNewList) {
    for (Node* n = pNewList->m_pHead; n; n = n->pNext) AddTail(n->data);
  }
  // Removes and returns the head (tail) of a non-empty list.
  TYPE RemoveHead() {
    TYPE value = std::move(m_pHead->data);
    FreeNode(m_pHead);
    return value;
  }
  TYPE RemoveTail() {
    TYPE value = std::move(m_pTail->data);
    FreeNode(m_pTail);
    return value;
  }
  void RemoveAll() {
    while (m_pHead) FreeNode(m_pHead);
  }

  POSITION GetHeadPosition() const { return ToPos(m_pHead); }
  POSITION GetTailPosition() const { return ToPos(m_pTail); }
  TYPE& GetNext(POSITION& rPosition) {
    Node* n = ToNode(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    Node* n = ToNode(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    Node* n = ToNode(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    Node* n = ToNode(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
  const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
  void RemoveAt(POSITION position) { FreeNode(ToNode(position)); }
  // Inserting at a NULL position adds at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    Node* at = ToNode(position);
    return at ? InsertNode(at->pPrev, at, newElement) : AddHead(newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    Node* at = ToNode(position);
    return at ? InsertNode(at, at->pNext, newElement) : AddTail(newElement);
  }

  // The first element equal to searchValue after startAfter (from the head when NULL), or NULL.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    for (Node* n = startAfter ? ToNode(startAfter)->pNext : m_pHead; n; n = n->pNext) {
      if (n->data == searchValue) return ToPos(n);
    }
    return nullptr;
  }
  // The position of the element with that zero-based index, or NULL outside the list.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    Node* n = m_pHead;
    while (nIndex-- > 0) n = n->pNext;
    return ToPos(n);
  }

 private:
  static POSITION ToPos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* ToNode(POSITION p) { return reinterpret_cast<Node*>(p); }

  POSITION InsertNode(Node* prev, Node* next, ARG_TYPE value) {
    Node* n = new Node{next, prev, TYPE(value)};
    (prev ? prev->pNext : m_pHead) = n;
    (next ? next->pPrev : m_pTail) = n;
    ++m_nCount;
    return ToPos(n);
  }
  void FreeNode(Node* n) {
    (n->pPrev ? n->pPrev->pNext : m_pHead) = n->pNext;
    (n->pNext ? n->pNext->pPrev : m_pTail) = n->pPrev;
    --m_nCount;
    delete n;
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};
