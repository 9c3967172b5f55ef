#pragma once
// Tests of the SDL window host with no display and no sound device: SDL's dummy drivers.
#include <gtest/gtest.h>

#include <cstdlib>

namespace plontrik::testing {

class SdlDummyDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
  }
};

}  // namespace plontrik::testing
