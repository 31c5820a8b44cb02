#include "platform/gdi/PaintBudget.h"

#include <algorithm>

constinit thread_local TPaintBudget* GPaintBudget = nullptr;

TPlaybackWorkLimits PlaybackWorkLimits;

TPaintBudgetScope::TPaintBudgetScope(Int64 Units, Int64 MemoryBytes)
    : FOuter(GPaintBudget), FUnits(Units), FMemory(MemoryBytes) {
  if (FOuter) {
    FUnits = std::min(FUnits, std::max<Int64>(FOuter->Left, 0));
    FMemory = std::min(FMemory, std::max<Int64>(FOuter->MemoryLeft, 0));
  }
  FBudget.Left = Units;
  FBudget.MemoryLeft = MemoryBytes;
  GPaintBudget = &FBudget;
}

TPaintBudgetScope::~TPaintBudgetScope() {
  GPaintBudget = FOuter;
  ChargePaint(Used());
  ChargeMemory(MemoryHeld());
}
