// CPoint, CSize and CRect: the Windows POINT, SIZE and RECT with their operations.
// A rectangle includes its left and top edges and excludes its right and bottom edges;
// it is empty when its width or height is not positive.
#pragma once

#include <algorithm>

#include "port/win32_types.h"

class CSize;

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int initX, int initY) : POINT{initX, initY} {}
  CPoint(POINT pt) : POINT(pt) {}  // NOLINT: implicit, as a POINT is a CPoint
  explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}
  // From a mouse message's lParam: x in the low word, y in the high word, both signed.
  explicit CPoint(LPARAM dwPoint) : POINT{GET_X_LPARAM(dwPoint), GET_Y_LPARAM(dwPoint)} {}

  void Offset(int xOffset, int yOffset) { x += xOffset, y += yOffset; }
  void Offset(POINT pt) { Offset(pt.x, pt.y); }
  void SetPoint(int X, int Y) { x = X, y = Y; }

  bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
  CPoint& operator+=(POINT pt) { Offset(pt.x, pt.y); return *this; }
  CPoint& operator-=(POINT pt) { Offset(-pt.x, -pt.y); return *this; }
  CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
  CPoint operator-(POINT pt) const { return CPoint(x - pt.x, y - pt.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
  CSize(SIZE size) : SIZE(size) {}  // NOLINT: implicit, as a SIZE is a CSize
  explicit CSize(POINT pt) : SIZE{pt.x, pt.y} {}

  void SetSize(int CX, int CY) { cx = CX, cy = CY; }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  CSize& operator+=(SIZE s) { cx += s.cx, cy += s.cy; return *this; }
  CSize& operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; return *this; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& src) : RECT(src) {}  // NOLINT: implicit, as a RECT is a CRect
  // A null pointer gives the empty rectangle.
  explicit CRect(LPCRECT src) : RECT(src ? *src : RECT{0, 0, 0, 0}) {}
  CRect(POINT pt, SIZE size) : RECT{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // The corners as points inside this rectangle: writing them moves the edges.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // The centre, rounded towards the top-left for odd sizes of non-negative edges.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
  BOOL EqualRect(LPCRECT r) const {
    return r && left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  void SetRect(int x1, int y1, int x2, int y2) { left = x1, top = y1, right = x2, bottom = y2; }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT src) { if (src) *static_cast<RECT*>(this) = *src; }

  void InflateRect(int x, int y) { left -= x, top -= y, right += x, bottom += y; }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void InflateRect(LPCRECT r) { if (r) InflateRect(r->left, r->top, r->right, r->bottom); }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(LPCRECT r) { if (r) InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
  void OffsetRect(int x, int y) { left += x, top += y, right += x, bottom += y; }
  void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  // Swaps edges so that left <= right and top <= bottom.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // The overlap of a and b; when they do not overlap, the empty rectangle and FALSE.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    if (!a || !b) { SetRectEmpty(); return FALSE; }
    const CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return FALSE; }
    *this = r;
    return TRUE;
  }
  // The smallest rectangle holding a and b; an empty one of them is left out. FALSE (and
  // the empty rectangle) when both are empty.
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    const bool aEmpty = !a || CRect(*a).IsRectEmpty();
    const bool bEmpty = !b || CRect(*b).IsRectEmpty();
    if (aEmpty && bEmpty) { SetRectEmpty(); return FALSE; }
    if (aEmpty) { *this = *b; return TRUE; }
    if (bEmpty) { *this = *a; return TRUE; }
    SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
    return TRUE;
  }

  bool operator==(const RECT& r) const { return EqualRect(&r) != FALSE; }
  CRect& operator+=(POINT pt) { OffsetRect(pt); return *this; }
  CRect& operator-=(POINT pt) { OffsetRect(-pt.x, -pt.y); return *this; }
  CRect& operator&=(const RECT& r) { CRect a(*this); IntersectRect(&a, &r); return *this; }
  CRect& operator|=(const RECT& r) { CRect a(*this); UnionRect(&a, &r); return *this; }
  CRect operator+(POINT pt) const { CRect r(*this); r.OffsetRect(pt); return r; }
  CRect operator-(POINT pt) const { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
  CRect operator&(const RECT& other) const { CRect r; r.IntersectRect(this, &other); return r; }
  CRect operator|(const RECT& other) const { CRect r; r.UnionRect(this, &other); return r; }
};
