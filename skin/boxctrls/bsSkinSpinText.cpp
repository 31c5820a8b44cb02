// The spin edit's text model.
#include "skin/boxctrls/bsSkinSpinText.h"

#include <cmath>

#include "platform/system/Math.h"
#include "platform/system/Strings.h"

// Converts between the spin edit's text and its number and applies the limits, without touching a
// control. ParseSpinText first has IsValidText check the form, which allows a minus only in front
// and, for floats, one separator that is not the first character; the conversion after it can
// still fail on range.
bool IsValidText(const std::string& S, TbsValueType Type) {
  if (S.empty() || S == "-") return false;
  Integer Separators = 0;
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C >= '0' && C <= '9') continue;
    if (C == '-') {
      if (I != 0) return false;
      continue;
    }
    if (Type == vtFloat && C == SpinDecimalSeparator) {
      if (I == 0 || ++Separators > 1) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool ParseSpinText(const std::string& S, TbsValueType Type, double& Number) {
  if (!IsValidText(S, Type)) return false;
  if (Type == vtFloat) {
    Extended E = 0;
    // Digits beyond the range of a double convert to no number either.
    if (!TryStrToFloat(S, E) || !std::isfinite(static_cast<double>(E))) return false;
    Number = static_cast<double>(E);
    return true;
  }
  Integer I = 0;
  // Well-formed digits may still exceed an Integer. Number is written only on success, so a failed
  // parse leaves the caller's value alone.
  if (!TryStrToInt(S, I)) return false;
  Number = I;
  return true;
}

double CheckSpinValue(double X, double MinValue, double MaxValue) {
  if (MaxValue == MinValue) return X;
  if (X < MinValue) return MinValue;
  if (X > MaxValue) return MaxValue;
  return X;
}

bool NeedsRewrite(double V, double P, double MinValue, double MaxValue) {
  // Two negatives are compared the other way round, which amounts to comparing sizes without the
  // sign: V 5 with P 10 and V -5 with P -10 both give true.
  const bool BothNegative = V < 0 && P < 0;
  return (BothNegative && V > P) || (!BothNegative && V < P) || (MinValue > 0 && P < 0) ||
         (MaxValue < 0 && P > 0);
}

std::string FormatSpinValue(double Value, TbsValueType Type, Byte Decimal) {
  if (Type == vtFloat) return FloatToStrF(Value, ffFixed, 15, Decimal);
  // A value set from code may lie beyond any integer: it shows without decimals.
  const double R = std::rint(Value);
  // The negated comparison also sends NaN this way, since NaN fails every less-than test. The
  // bound lies just under 2^63, so what passes it fits a 64-bit integer.
  if (!(std::fabs(R) < 9.2e18)) return FloatToStrF(Value, ffFixed, 15, 0);
  return IntToStr(Round(Value));
}
