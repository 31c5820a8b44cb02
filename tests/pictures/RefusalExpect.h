#pragma once
// The refusal a picture class's exception carries: its kind and values, and its message the
// library's English wording of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Refusals.h"

inline void ExpectRefusal(const Exception& E, TRefusalKind Kind,
                          const std::vector<std::string>& Values = {}) {
  const auto* Carrier = dynamic_cast<const TRefusalCarrier*>(&E);
  ASSERT_NE(Carrier, nullptr) << "no refusal carried: " << E.GetMessage();
  EXPECT_STREQ(RefusalKey(Carrier->Refusal().Kind), RefusalKey(Kind));
  EXPECT_EQ(Carrier->Refusal().Values, Values);
  EXPECT_EQ(E.GetMessage(), RefusalText(Carrier->Refusal()));
}
