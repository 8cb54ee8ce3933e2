// Pure pieces of the special stage and golden kit HUDs (ui/hud_special.cpp).
#pragma once

#include "core/controls.hpp"
#include "play/shard_stage.hpp"

#include <string>

// The special stage's opening help line, naming the steering and jump keys.
std::string specialStageHelp(const controls::Controls& table, controls::KeyNaming naming = {});

// "Gate n: k orbs" for the next gate, or empty once all three are passed.
std::string nextGateText(const SpecialStageRun& run);
