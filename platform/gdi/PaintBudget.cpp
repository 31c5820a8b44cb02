#include "platform/gdi/PaintBudget.h"

constinit thread_local TPaintBudget* GPaintBudget = nullptr;

TPlaybackWorkLimits PlaybackWorkLimits;

TPaintBudgetScope::TPaintBudgetScope(Int64 Units, Int64 MemoryBytes)
    : FOuter(GPaintBudget), FUnits(Units), FMemory(MemoryBytes) {
  FBudget.Left = Units;
  FBudget.MemoryLeft = MemoryBytes;
  GPaintBudget = &FBudget;
}

TPaintBudgetScope::~TPaintBudgetScope() {
  GPaintBudget = FOuter;
  ChargePaint(Used());
  ChargeMemory(MemoryHeld());
}
