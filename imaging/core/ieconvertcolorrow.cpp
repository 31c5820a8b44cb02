/*
 * Turns a row of pixels from one colour layout into another, first by ICC profile and, failing
 * that, by built-in arithmetic. IEConvertColorRow is the entry: it asks ConvertByProfile, and only
 * when that returns false does it go by the layout pair. One side of such a pair must be iecBGR,
 * since the arithmetic goes either from TIERGBTriple or to it. The profiles come from
 * TIOParamsICC, whose getters create them on demand.
 */
#include "imaging/core/ieconvertcolorrow.h"

#include <cstring>

#include "imaging/core/iecolorspace.h"

bool ColorManagementEnabled = false;

TIEICC* TIOParamsICC::GetInputICC() {
  if (!InputICC) InputICC = std::make_unique<TIEICC>();
  return InputICC.get();
}

// OpenSRGB runs only when the object is created here, so an OutputICC set earlier by a caller
// keeps its own profile.
TIEICC* TIOParamsICC::GetOutputICC() {
  if (!OutputICC) {
    OutputICC = std::make_unique<TIEICC>();
    OutputICC->OpenSRGB();
  }
  return OutputICC.get();
}

TIEICC* TIOParamsICC::GetDefaultICC() {
  if (!DefaultICC) DefaultICC = std::make_unique<TIEICC>();
  return DefaultICC.get();
}

namespace {

// Reads the members rather than the getters, so asking for the input profile creates nothing. The
// result can be null or not valid; IEConvertColorRowByProfile tests for both.
TIEICC* InputProfile(TIOParamsICC* IOParams) {
  if (!IOParams) return nullptr;
  TIEICC* Input = IOParams->InputICC.get();
  if (IOParams->DefaultICC && (!Input || !Input->IsValid())) return IOParams->DefaultICC.get();
  return Input;
}

bool ConvertByProfile(void* Source, Byte SourceLayout, void* Dest, Byte TargetLayout, Integer Count,
                      TIOParamsICC* IOParams) {
  // This test also covers null: without IOParams or an input profile it is false, so both pointers
  // can be used below.
  if (!IEConvertColorRowByProfile(IOParams)) return false;
  TIEICC* Input = InputProfile(IOParams);
  TIEICC* Output = IOParams->GetOutputICC();
  // A false result, from an output that is not valid or a failed Transform, sends the caller on to
  // the layout pair.
  return Output->IsValid() && Input->Transform(Output, SourceLayout, TargetLayout, 0, 0, Source, Dest, Count);
}

// Each source pixel of Pitch bytes to one TIERGBTriple.
template <class F>
void ToTriples(const Byte* S, Integer Pitch, void* Dest, Integer Count, F Convert) {
  auto* D = static_cast<TIERGBTriple*>(Dest);
  for (Integer X = 0; X < Count; ++X, S += Pitch) D[X] = Convert(S);
}

// TIERGBTriple stores blue first, so red, S[0], goes last.
TIERGBTriple FromRGB(const Byte* S) {
  return {S[2], S[1], S[0]};
}

void ConvertFromTriples(const TIERGBTriple* S, Byte TargetLayout, void* Dest, Integer Count) {
  switch (TargetLayout) {
    case iecBGR:
      // memmove, so Source and Dest may overlap here; the CMYK case writes four bytes for three
      // read and would overrun unread pixels in place.
      std::memmove(Dest, S, static_cast<size_t>(Count) * 3);
      break;
    case iecCMYK: {
      auto* D = static_cast<TCMYK*>(Dest);
      for (Integer X = 0; X < Count; ++X) D[X] = IERGB2CMYK(S[X]);
      break;
    }
    case iecCIELab: {
      auto* D = static_cast<TIECIELabPixel*>(Dest);
      for (Integer X = 0; X < Count; ++X) D[X] = IERGB2CIELab(S[X]);
      break;
    }
    case iecGray: {
      auto* D = static_cast<Byte*>(Dest);
      const TIEGray8 Gray = TIEGray8::Current();
      for (Integer X = 0; X < Count; ++X) D[X] = static_cast<Byte>(Gray(S[X]));
      break;
    }
    default:
      break;
  }
}

void ConvertToTriples(Byte* S, Byte SourceLayout, void* Dest, Integer Count) {
  switch (SourceLayout) {
    case iecRGB:
      ToTriples(S, 3, Dest, Count, FromRGB);
      break;
    case iecCMYK:
      ToTriples(S, 4, Dest, Count, [](const Byte* P) {
        TIERGBTriple C;
        IECMYK2RGB(TCMYK{P[0], P[1], P[2], P[3]}, C);
        return C;
      });
      break;
    case iecCMYK6:
      // The inks are turned into stored CMYK in the caller's row itself.
      ToTriples(S, 6, Dest, Count, [](const Byte* P) {
        auto* Inks = const_cast<Byte*>(P);
        // Ink 0 becomes 255, the stored form for no ink. Bytes 4 and 5 of the pixel are not used.
        for (int I = 0; I < 4; ++I) Inks[I] = static_cast<Byte>(255 - Inks[I]);
        TIERGBTriple C;
        IECMYK2RGB(TCMYK{P[0], P[1], P[2], P[3]}, C);
        return C;
      });
      break;
    case iecCIELab:
      ToTriples(S, 3, Dest, Count, [](const Byte* P) {
        // a and b are signed: byte 246 is read as -10.
        return IECIELab2RGB(TIECIELabPixel{P[0], static_cast<ShortInt>(P[1]), static_cast<ShortInt>(P[2])});
      });
      break;
    case iecRGB48:
      // Low byte first in each 16-bit channel, so the odd offsets hold the high bytes; the low
      // ones are dropped.
      ToTriples(S, 6, Dest, Count, [](const Byte* P) { return TIERGBTriple{P[5], P[3], P[1]}; });
      break;
    case iecRGB48BE:
      ToTriples(S, 6, Dest, Count, [](const Byte* P) { return TIERGBTriple{P[4], P[2], P[0]}; });
      break;
    case iec3Channel:
      ToTriples(S, 3, Dest, Count, [](const Byte* P) {
        TIERGBTriple C;
        IEYCbCr2RGB(C, P[0], P[1], P[2]);
        return C;
      });
      break;
    default:
      break;
  }
}

}  // namespace

bool IEConvertColorRowByProfile(TIOParamsICC* IOParams) {
  TIEICC* Input = InputProfile(IOParams);
  return ColorManagementEnabled && Input && Input->IsValid() && !Input->GetApplied();
}

void IEConvertColorRow(void* Source, Byte SourceLayout, void* Dest, Byte TargetLayout, Integer Count,
                       TIOParamsICC* IOParams) {
  if (Count <= 0) return;
  if (ConvertByProfile(Source, SourceLayout, Dest, TargetLayout, Count, IOParams)) return;
  if (SourceLayout == iecBGR)
    ConvertFromTriples(static_cast<const TIERGBTriple*>(Source), TargetLayout, Dest, Count);
  else if (TargetLayout == iecBGR)
    ConvertToTriples(static_cast<Byte*>(Source), SourceLayout, Dest, Count);
}
