// An engine with the real resource, object and GDI paint modules, headless on the manual
// clock, and one facade object attached to it: what the facade does with pictures,
// planes and text lands in real caches, canvases and buffers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/CClassSenior.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModuleGDI.h"
#include "engine/ResourceModule.h"
#include "port/port_clock.h"

namespace tarvex_test {

class RealEngineTest : public ::testing::Test {
 protected:
  static constexpr int kViewWidth = 800;
  static constexpr int kViewHeight = 600;

  void SetUp() override {
    port::UseManualClock(100000);
    core = std::make_unique<Tarvex::GameCore>();
    ASSERT_EQ(core->LoadModule(new Tarvex::ResourceModule, true, true), Tarvex::TARVEX_RETURN_OK);
    ASSERT_EQ(core->LoadModule(new Tarvex::ObjectModule, true, false), Tarvex::TARVEX_RETURN_OK);
    ASSERT_EQ(core->LoadModule(new Tarvex::PaintModuleGDI, true, true), Tarvex::TARVEX_RETURN_OK);
    resources = dynamic_cast<Tarvex::ResourceModule*>(core->FindModule(Tarvex::MODULE_RESOURCE));
    objects = dynamic_cast<Tarvex::ObjectModule*>(core->FindModule(Tarvex::MODULE_OBJECT));
    paint = dynamic_cast<Tarvex::PaintModuleGDI*>(core->FindModule(Tarvex::MODULE_PAINT));
    ASSERT_TRUE(resources && objects && paint);
    paint->SetViewSize(kViewWidth, kViewHeight);
    objects->SetViewCenter(kViewWidth / 2, kViewHeight / 2);
    objects->SetViewSize(kViewWidth, kViewHeight);
    senior = new Tarvex::CClassSenior;
    objects->AddObject(senior, nullptr);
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

  // Registers a picture file held in memory under `name` (its extension gives its kind).
  void AddFile(const char* name, const std::vector<uint8_t>& bytes) {
    auto* data = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    resources->AddMemory(name, data, static_cast<uint32_t>(bytes.size()));
  }

  std::unique_ptr<Tarvex::GameCore> core;
  Tarvex::ResourceModule* resources = nullptr;
  Tarvex::ObjectModule* objects = nullptr;
  Tarvex::PaintModuleGDI* paint = nullptr;
  Tarvex::CClassSenior* senior = nullptr;
};

}  // namespace tarvex_test
