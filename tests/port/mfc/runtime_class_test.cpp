/*
 * Tests run-time class records and the rectangle and point types. Three small classes form a chain
 * and an unrelated branch; their records are used to create objects, find classes by name and
 * check casts. The geometry test stands apart and carries one rectangle through several changes,
 * so its later expectations depend on the earlier steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "port/mfc.h"

namespace {

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};

class CTile : public CShape {
  DECLARE_DYNCREATE(CTile)
 public:
  // A value of 7 on a created object shows that its constructor ran.
  int m_nFace = 7;
};

class CUnrelated : public CObject {
  DECLARE_DYNCREATE(CUnrelated)
};

}  // namespace

// Members of classes in the unnamed namespace can be defined from the enclosing global one, so
// these macros stand between its two parts.
IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CTile, CShape)
IMPLEMENT_DYNCREATE(CUnrelated, CObject)

namespace {

TEST(RuntimeClass, CreatesObjectsByRecordAndByName) {
  // The caller owns the new object, so the smart pointer deletes it through its CObject base.
  std::unique_ptr<CObject> byRecord(RUNTIME_CLASS(CTile)->CreateObject());
  ASSERT_NE(byRecord, nullptr);
  EXPECT_EQ(byRecord->GetRuntimeClass(), RUNTIME_CLASS(CTile));
  EXPECT_EQ(static_cast<CTile*>(byRecord.get())->m_nFace, 7);

  std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CTile"));
  ASSERT_NE(byName, nullptr);
  EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CTile)));

  EXPECT_EQ(CRuntimeClass::FromName("CShape"), RUNTIME_CLASS(CShape));
  // Class names are matched with regard to case.
  EXPECT_EQ(CRuntimeClass::FromName("ctile"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);  // not dynamically creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_STREQ(RUNTIME_CLASS(CTile)->m_lpszClassName, "CTile");
  EXPECT_EQ(RUNTIME_CLASS(CTile)->m_nObjectSize, static_cast<int>(sizeof(CTile)));
}

TEST(RuntimeClass, KindOfFollowsTheBaseChainOnly) {
  CTile tile;
  CUnrelated other;
  EXPECT_TRUE(tile.IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(tile.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(tile.IsKindOf(RUNTIME_CLASS(CUnrelated)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, &tile), &tile);
  // A failed downcast gives null, and a null input passes through as null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, &other), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, static_cast<CObject*>(nullptr)), nullptr);
}

TEST(Geometry, RectangleRulesMatchTheWindowsOnes) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(30, 59)));  // right edge excluded
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));

  CRect overlap;
  // The overlap takes the larger left and top and the smaller right and bottom: 25, 20, 30, 30.
  EXPECT_TRUE(overlap.IntersectRect(r, CRect(25, 0, 100, 30)));
  EXPECT_EQ(overlap, CRect(25, 20, 30, 30));
  // The right edge is exclusive, so rectangles sharing x = 30 have no common area and the result
  // is zeroed.
  EXPECT_FALSE(overlap.IntersectRect(r, CRect(30, 20, 40, 60)));  // touching edges
  EXPECT_TRUE(overlap.IsRectNull());

  CRect both;
  EXPECT_TRUE(both.UnionRect(r, CRect(0, 0, 0, 0)));  // an empty one is left out
  EXPECT_EQ(both, r);
  EXPECT_TRUE(both.UnionRect(r, CRect(0, 0, 5, 5)));
  EXPECT_EQ(both, CRect(0, 0, 30, 60));

  // Moving gives 0, 0, 20, 40; deflating then takes 1 from left and right and 2 from top and
  // bottom.
  r.OffsetRect(-10, -20);
  r.DeflateRect(1, 2);
  EXPECT_EQ(r, CRect(1, 2, 19, 38));
  // TopLeft refers into the rectangle itself. Assigning to it moves that corner alone, so the size
  // changes.
  r.TopLeft() = CPoint(0, 0);
  EXPECT_EQ(r, CRect(0, 0, 19, 38));
  EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
  // Each coordinate travels in 16 bits, so -3 has to be sign-extended when unpacked.
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELPARAM(-3, 4))), CPoint(-3, 4));
}

}  // namespace
