/*
 * Exercises the object module through a scene with recording probes and a recording paint module:
 * lookup, draw order, hit tests, dirty areas, messages and object lifetime. A change of layer or
 * depth reaches the draw order only through Invalidate, and hit tests follow the same layers and
 * depths. Dirty rectangles collect until a paint pass hands the objects that meet them to the
 * paint module in draw order and empties the list. Posted messages and timed painting need frames
 * to run, while sends and destruction take effect within the call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/BITObject.h"
#include "engine/support/PicFixture.h"
#include "engine/support/SceneFixture.h"

using namespace Tarvex;
using tarvex_test::Probe;

class ObjectModuleTest : public tarvex_test::SceneTest {};

TEST_F(ObjectModuleTest, RootGetsIdOneAndLaterObjectsDrawAbove) {
  Probe* root = AddProbe(400, 300, 800, 600);
  Probe* a = AddProbe(100, 100, 10, 10);
  EXPECT_EQ(root->GetId(), 1u);
  EXPECT_EQ(root->GetZ(), -9999.0);
  EXPECT_EQ(objects->GetDrawIndex(root->GetId()), -1);
  EXPECT_EQ(objects->GetDrawIndex(a->GetId()), 0);
  EXPECT_TRUE(objects->IsDrawOrderSorted());
  a->SetLayer(0);
  a->SetZ(-20000);
  EXPECT_FALSE(objects->IsDrawOrderSorted()) << "not re-sorted until invalidated";
  a->Invalidate();
  EXPECT_TRUE(objects->IsDrawOrderSorted());
  // At z -20000 the object lies below the root's -9999, so it now has the index -1 that the root
  // had at the start.
  EXPECT_EQ(objects->GetDrawIndex(a->GetId()), -1);
}

TEST_F(ObjectModuleTest, LookupByIdNameAndPoint) {
  Probe* a = AddProbe(100, 100, 20, 20);
  Probe* b = AddProbe(300, 100, 20, 20, 5);
  b->SetName("MainGame");
  EXPECT_EQ(objects->GetObjectById(a->GetId()), a);
  EXPECT_EQ(objects->GetObjectById(999), nullptr);
  EXPECT_EQ(objects->FindObjectByName("MainGame"), b);
  EXPECT_EQ(objects->FindObjectByName("maingame"), nullptr);
  EXPECT_EQ(objects->HitTest(100, 100), a);
  EXPECT_EQ(objects->HitTest(300, 100), b);
  // Probes are placed by their centre, so the boxes span x 90 to 110 and 290 to 310, and 200 falls
  // in the gap.
  EXPECT_EQ(objects->HitTest(200, 100), nullptr);
  a->AddFlags(OBJ_HITTHROUGH);
  EXPECT_EQ(objects->HitTest(100, 100), nullptr);
}

TEST_F(ObjectModuleTest, HigherLayerThenHigherDepthWinsAndEqualDepthGoesToTheTopDrawn) {
  Probe* low = AddProbe(100, 100, 40, 40);
  Probe* high = AddProbe(100, 100, 40, 40);
  EXPECT_EQ(objects->HitTest(100, 100), high) << "later id, higher z";
  // Layer is compared before depth: low still has the smaller z but wins through layer 3.
  low->SetLayer(3);
  low->Invalidate();
  EXPECT_EQ(objects->HitTest(100, 100), low);
  low->SetLayer(0);
  low->SetZ(5);
  high->SetZ(5);
  low->Invalidate();
  high->Invalidate();
  // Same layer and depth: drawn in id order, so `high` is on top and takes the click.
  EXPECT_GT(objects->GetDrawIndex(high->GetId()), objects->GetDrawIndex(low->GetId()));
  EXPECT_EQ(objects->HitTest(100, 100), high);
}

TEST_F(ObjectModuleTest, PixelHitTestUsesPictureAlpha) {
  // Left half opaque, right half transparent.
  auto sheet = tarvex_test::MakeSheet(10, 10, 1, 1, [](int, int x, int) { return x < 5 ? 255 : 0; });
  BITObject* bit = objects->NewBitObject(sheet.Info(), nullptr);
  bit->MoveTo(105, 105);  // box 100..110
  bit->Show();
  bit->AddFlags(OBJ_PIXELHIT);
  bit->SetInputEnabled(TRUE);
  bit->Invalidate();
  // The box starts at 100, so x = 102 is picture column 2, which is opaque, and x = 108 is column
  // 8, which is transparent.
  EXPECT_EQ(objects->HitTest(102, 105), bit);
  EXPECT_EQ(objects->HitTest(108, 105), nullptr);
  bit->Scale(2, 2);  // box 95..115, picture doubled
  bit->Invalidate();
  // The point is scaled back into the picture: (100 - 95) / 2 gives column 2, opaque, and (110 -
  // 95) / 2 gives column 7, transparent.
  EXPECT_EQ(objects->HitTest(100, 105), bit);
  EXPECT_EQ(objects->HitTest(110, 105), nullptr);
}

TEST_F(ObjectModuleTest, DirtyRectanglesMerge) {
  struct Case {
    const char* what;
    std::vector<RECT> add;
    std::vector<RECT> expect;
  };
  // Two rectangles that share both column edges or both row edges are joined even across a gap:
  // rows 0 to 10 and 50 to 60 become 0 to 60, taking in the 40 rows between. Without such a match,
  // separate ones stay separate.
  const Case cases[] = {
      {"contained", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
      {"containing", {{10, 10, 20, 20}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
      {"same columns, apart", {{0, 0, 10, 10}, {0, 50, 10, 60}}, {{0, 0, 10, 60}}},
      {"same rows, apart", {{0, 0, 10, 10}, {50, 0, 60, 10}}, {{0, 0, 60, 10}}},
      {"disjoint", {{0, 0, 10, 10}, {20, 20, 30, 35}}, {{0, 0, 10, 10}, {20, 20, 30, 35}}},
      {"clipped to the view", {{-50, -50, 10, 10}, {790, 590, 900, 900}}, {{0, 0, 10, 10}, {790, 590, 800, 600}}},
      {"outside the view", {{900, 900, 950, 950}}, {}},
  };
  for (const Case& c : cases) {
    // A pending full redraw does not swallow the rectangles added after it; they are still listed
    // one by one.
    objects->RedrawAll();  // empties the list
    for (const RECT& r : c.add) objects->AddDirtyRect(r);
    const auto& got = objects->GetDirtyRects();
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.expect.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(EqualRect(&got[i], &c.expect[i])) << c.what << " #" << i;
  }
}

TEST_F(ObjectModuleTest, PaintPassListsObjectsInDrawOrderThatMeetDirtyAreas) {
  auto sheet = tarvex_test::MakeSheet(10, 10, 1, 1, [](int, int, int) { return 255; });
  BITObject* far = objects->NewBitObject(sheet.Info(), nullptr);
  far->MoveTo(700, 500);
  far->Show();
  far->Invalidate();
  BITObject* near1 = objects->NewBitObject(sheet.Info(), nullptr);
  near1->MoveTo(50, 50);
  near1->Show();
  BITObject* near2 = objects->NewBitObject(sheet.Info(), nullptr);
  near2->MoveTo(52, 52);
  near2->Show();
  // As the later object near2 would be drawn above near1; lowering its z shows that depth, not
  // creation order, decides.
  near2->SetZ(near1->GetZ() - 1);
  // Drops the rectangles gathered during the setup, including the one around far, which would
  // otherwise bring far into the frame checked below.
  objects->RedrawAll();
  paint->frames.clear();

  near1->Invalidate();
  near2->Invalidate();
  Run(20);
  ASSERT_FALSE(paint->frames.empty());
  const auto& f = paint->frames.back();
  ASSERT_EQ(f.items.size(), 2u) << "the far object is not in a dirty area";
  EXPECT_EQ(f.items[0].x, 52) << "near2 is deeper and drawn first";
  EXPECT_EQ(f.items[1].x, 50);
  EXPECT_TRUE(objects->GetDirtyRects().empty());

  paint->frames.clear();
  Run(20);
  EXPECT_TRUE(paint->frames.empty()) << "nothing dirty, nothing painted";
}

TEST_F(ObjectModuleTest, RotatedObjectMeetsRectangleAtItsCorner) {
  auto sheet = tarvex_test::MakeSheet(40, 4, 1, 1, [](int, int, int) { return 255; });
  BITObject* bar = objects->NewBitObject(sheet.Info(), nullptr);
  bar->MoveTo(200, 200);
  bar->Show();
  // The half extents become (20 + 2) x 0.707, about 15.6, so the turned box spans roughly 184 to
  // 216 both ways, while the unturned one covers only rows 198 to 202.
  bar->RotateTo(45);
  bar->Invalidate();
  objects->RedrawAll();
  paint->frames.clear();
  objects->AddDirtyRect(RECT{205, 210, 208, 213});  // outside the unturned box, inside the turned one
  objects->PaintPass();
  ASSERT_EQ(paint->frames.size(), 1u);
  EXPECT_EQ(paint->frames[0].items.size(), 1u);
  objects->AddDirtyRect(RECT{300, 300, 310, 310});
  objects->PaintPass();
  // A dirty area that no object meets still produces a frame, only with an empty item list.
  EXPECT_TRUE(paint->frames[1].items.empty());
}

TEST_F(ObjectModuleTest, SentAtOncePostedAfterTheNextFrame) {
  Probe* a = AddProbe(10, 10, 5, 5);
  Probe* sender = AddProbe(20, 20, 5, 5);
  EXPECT_EQ(sender->SendMsg(MakeTarvexMsg(a->GetId(), 80000001, 7)), 1);
  ASSERT_EQ(a->Count(80000001), 1);
  EXPECT_EQ(sender->SendMsg(MakeTarvexMsg(0, 80000001)), 0);
  EXPECT_EQ(sender->SendMsg(MakeTarvexMsg(12345, 80000001)), 0);

  sender->PostMsg(MakeTarvexMsg(a->GetId(), 80000002, 9));
  EXPECT_EQ(a->Count(80000002), 0);
  core->RunFrame();  // moved into the module's ring, not yet delivered
  EXPECT_EQ(a->Count(80000002), 0);
  Run(30);
  ASSERT_EQ(a->Count(80000002), 1);
  EXPECT_EQ(a->events.back().nParam1, 9);
}

TEST_F(ObjectModuleTest, PostedMessageToDestroyedObjectIsDropped) {
  Probe* a = AddProbe(10, 10, 5, 5);
  Probe* sender = AddProbe(20, 20, 5, 5);
  // The text must come from new[], because posting this message hands it over, and it has to be
  // freed even though the receiver is gone by then. Six bytes hold "hello" and its zero.
  char* text = new char[6];
  std::strcpy(text, "hello");
  sender->PostMsg(MakeTarvexMsg(a->GetId(), TV_EVT_SYSTEMTEXT, reinterpret_cast<intptr_t>(text)));
  sender->PostMsg(MakeTarvexMsg(a->GetId(), 80000003));
  objects->DestroyObject(a->GetId());
  Run(30);  // nothing to deliver to; the text is freed (the sanitizer build checks)
  EXPECT_EQ(objects->GetObjectById(2), sender);
  EXPECT_EQ(objects->GetObjectCount(), 1);
}

TEST_F(ObjectModuleTest, DestroyingOwnerRemovesChildrenLinkedForDestruction) {
  Probe* owner = AddProbe(10, 10, 5, 5);
  Probe* doomed = AddProbe(10, 10, 5, 5);
  Probe* kept = AddProbe(10, 10, 5, 5);
  owner->AddChild(doomed, CHILD_DESTROY);
  owner->AddChild(kept, 0);
  // The ids are taken first, since doomed is a dangling pointer once its owner has been destroyed.
  DWORD doomedId = doomed->GetId(), keptId = kept->GetId();
  objects->DestroyObject(owner->GetId());
  EXPECT_EQ(objects->GetObjectById(doomedId), nullptr);
  ASSERT_EQ(objects->GetObjectById(keptId), kept);
  // A child linked without CHILD_DESTROY survives, so its owner pointer has to be cleared or it
  // would point to freed memory.
  EXPECT_EQ(kept->GetOwner(), nullptr);
}

TEST_F(ObjectModuleTest, ParentIsForgottenWhenDestroyed) {
  Probe* parent = AddProbe(10, 10, 5, 5);
  Probe* creator = AddProbe(10, 10, 5, 5);
  creator->SetParentObj(parent);
  auto* made = new Probe;
  objects->AddObject(made, creator);
  EXPECT_EQ(made->GetParentObj(), parent) << "inherited from its creator";
  objects->DestroyObject(parent->GetId());
  // The object outlives its parent here, so the module must reset the inherited pointer as well as
  // the creator's own.
  EXPECT_EQ(made->GetParentObj(), nullptr);
}

TEST_F(ObjectModuleTest, PaintPassWaitsWithoutPaintModuleAndUninitFreesEverything) {
  ASSERT_EQ(core->UnloadModule(MODULE_PAINT), TARVEX_RETURN_OK);
  auto sheet = tarvex_test::MakeSheet(4, 4, 1, 1, [](int, int, int) { return 255; });
  for (int i = 0; i < 100; ++i) objects->NewBitObject(sheet.Info(), nullptr)->Show();
  objects->RedrawAll();  // the list is freed here (the sanitizer build checks)
  // The test deletes none of the hundred objects itself; unloading the module has to do it, with
  // the paint module already gone.
  EXPECT_EQ(core->UnloadModule(MODULE_OBJECT), TARVEX_RETURN_OK);
}
