#include "platform/gdi/PaintBudget.h"

constinit thread_local TPaintBudget* GPaintBudget = nullptr;

TPlaybackWorkLimits PlaybackWorkLimits;

TPaintBudgetScope::TPaintBudgetScope(Int64 Units) : FOuter(GPaintBudget), FUnits(Units) {
  FBudget.Left = Units;
  GPaintBudget = &FBudget;
}

TPaintBudgetScope::~TPaintBudgetScope() {
  GPaintBudget = FOuter;
  ChargePaint(Used());
}
