// An engine with the object and input modules on the manual clock, a paint module that
// records the draw lists it is given, and a probe object that records its events.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/DrawList.h"
#include "engine/GameCore.h"
#include "engine/InputModule.h"
#include "engine/ObjectModule.h"
#include "engine/PaintMsgIds.h"
#include "engine/PObject.h"
#include "port/port_clock.h"

namespace tarvex_test {

// Records every draw list as (dirty rectangles, item states) and frees it.
class RecordingPaint : public Tarvex::BaseModule {
 public:
  struct Frame {
    std::vector<RECT> rects;
    std::vector<Tarvex::OBJSTATE> items;
  };
  BOOL Init() override { return TRUE; }
  void Uninit() override {}
  void Process(DWORD) override {}
  int GetModuleId() override { return Tarvex::MODULE_PAINT; }
  const char* GetModuleName() override { return "PaintModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t) override {
    if (message != Tarvex::TVM_PAINT_FRAME) return 0;
    auto* list = reinterpret_cast<Tarvex::DRAW_LIST*>(param1);
    Frame f;
    f.rects.assign(list->pRects, list->pRects + list->nRectCount);
    for (auto* i = list->pFirst; i; i = i->pNext) f.items.push_back(i->state);
    frames.push_back(f);
    Tarvex::FreeDrawList(list);
    return 0;
  }
  std::vector<Frame> frames;
};

// A scene object that keeps every event it receives.
class Probe : public Tarvex::PObject {
 public:
  int OnEvent(Tarvex::TARVEX_MSG msg) override {
    events.push_back(msg);
    return PObject::OnEvent(msg);
  }
  int OnActionEnd(Tarvex::TARVEX_MSG msg) override {
    actionEnds.push_back(msg);
    return 1;
  }
  int Count(DWORD id) const {
    int n = 0;
    for (auto& e : events) n += e.nMsg == id;
    return n;
  }
  std::vector<Tarvex::TARVEX_MSG> events;
  std::vector<Tarvex::TARVEX_MSG> actionEnds;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(100000);
    core = std::make_unique<Tarvex::GameCore>();
    ASSERT_EQ(core->LoadModule(new Tarvex::ObjectModule, true, false), Tarvex::TARVEX_RETURN_OK);
    ASSERT_EQ(core->LoadModule(new RecordingPaint, true, true), Tarvex::TARVEX_RETURN_OK);
    ASSERT_EQ(core->LoadModule(new Tarvex::InputModule, true, true), Tarvex::TARVEX_RETURN_OK);
    objects = static_cast<Tarvex::ObjectModule*>(core->FindModule(Tarvex::MODULE_OBJECT));
    paint = static_cast<RecordingPaint*>(core->FindModule(Tarvex::MODULE_PAINT));
    input = static_cast<Tarvex::InputModule*>(core->FindModule(Tarvex::MODULE_INPUT));
    objects->SetViewCenter(400, 300);
    objects->SetViewSize(800, 600);
  }
  void TearDown() override {
    core.reset();
    port::UseRealClock();
  }

  // Runs frames of 5 ms for `ms` milliseconds of the manual clock.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 5) {
      port::AdvanceClock(5);
      core->RunFrame();
    }
  }

  // A shown, input-enabled probe of w x h centred at (x, y).
  Probe* AddProbe(double x, double y, double w, double h, DWORD layer = 0) {
    auto* p = new Probe;
    objects->AddObject(p, nullptr);
    p->SetLayer(layer);
    p->SetSize(w, h);
    p->MoveTo(x, y);
    p->SetInputEnabled(TRUE);
    p->Show();
    p->Invalidate();
    return p;
  }

  std::unique_ptr<Tarvex::GameCore> core;
  Tarvex::ObjectModule* objects = nullptr;
  RecordingPaint* paint = nullptr;
  Tarvex::InputModule* input = nullptr;
};

}  // namespace tarvex_test
