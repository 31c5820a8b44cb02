#pragma once
// What a call throws, as "<class>: <message>", shared by the tests that look at exceptions' texts.
#include <string>

#include "platform/system/Exceptions.h"

inline std::string ThrownMessage(auto&& F) {
  try {
    F();
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.GetMessage();
  }
  return "no exception";
}
