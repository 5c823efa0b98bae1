// Fuzzed descriptions run their scripts with the player's natives, held to
// a small budget so that an endless loop ends within the input's time.
#pragma once

#include "game/engine_natives.h"
#include "game/game_natives.h"
#include "model/interpreter_pool.h"
#include "script/natives.h"

inline constexpr qs::NativeRegistrar kPlayerNatives[] = {qs::RegisterGeneralNatives, qs::RegisterEngineNatives,
                                                         qs::RegisterGameNatives};

inline void HoldToSmallBudget(qs::InterpreterPool& pool) {
  for (int i = 0; i < qs::InterpreterPool::kSize; ++i) {
    pool.At(i).SetStatementBudget(100'000);
    pool.At(i).SetTimeBudget(1'000);
  }
}
