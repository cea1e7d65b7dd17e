// Puts the process on the manual clock for one test and back on the real one after it.
#pragma once

#include <gtest/gtest.h>

#include "port/port_clock.h"

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { port::UseManualClock(1000); }
  void TearDown() override { port::UseRealClock(); }
};
