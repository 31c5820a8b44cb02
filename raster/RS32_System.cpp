#include "raster/RS32_System.h"

#include <optional>

#include "platform/classes/UtilityWindow.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/Math.h"
#include "platform/system/Processors.h"
#include "platform/user/WndProc.h"

namespace {
std::optional<TCpuFeatures> ReportedFeatures;
bool ThemeLibraryLoaded = false;
}  // namespace

TCpuFeatures CpuFeaturesFromIdentification(Cardinal Leaf1Eax, Cardinal Leaf1Edx, Cardinal HighestExtendedLeaf,
                                           Cardinal Extended1Edx) {
  if (((Leaf1Eax >> 8) & 0xF) < 5) return 0;
  if (HighestExtendedLeaf <= 0x80000000u) Extended1Edx = 0;
  TCpuFeatures F = 0;
  auto Set = [&F](Integer Index, bool Present) {
    if (Present) F |= CpuFeatureBit(Index);
  };
  Set(ciMMX, (Leaf1Edx & 0x00800000u) != 0);
  Set(ciEMMX, (Leaf1Edx & 0x02000000u) != 0 || (Extended1Edx & 0x00400000u) != 0);
  Set(ciSSE, (Leaf1Edx & 0x02000000u) != 0);
  Set(ciSSE2, (Leaf1Edx & 0x04000000u) != 0);
  Set(ci3DNow, (Extended1Edx & 0x80000000u) != 0);
  Set(ci3DNowExt, (Extended1Edx & 0x40000000u) != 0);
  return F;
}

TCpuFeatures ProcessorCpuFeatures() {
  static const TCpuFeatures Features = [] {
    DWORD Leaf1[4], Highest[4] = {0, 0, 0, 0}, Extended1[4] = {0, 0, 0, 0};
    if (!ProcessorIdentification(1, Leaf1)) return TCpuFeatures(0);
    if (ProcessorIdentification(0x80000000u, Highest) && Highest[0] > 0x80000000u)
      ProcessorIdentification(0x80000001u, Extended1);
    return CpuFeaturesFromIdentification(Leaf1[0], Leaf1[3], Highest[0], Extended1[3]);
  }();
  return Features;
}

bool CpuHasFeature(Integer Index) {
  if (Index < 0 || Index > ci3DNowExt) return false;
  return (GetCpuFeatures() & CpuFeatureBit(Index)) != 0;
}
bool CpuHasMmx() {
  return CpuHasFeature(ciMMX);
}
bool CpuHasExtendedMmx() {
  return CpuHasFeature(ciEMMX);
}
bool CpuHas3DNow() {
  return CpuHasFeature(ci3DNow);
}
TCpuFeatures GetCpuFeatures() {
  return ReportedFeatures ? *ReportedFeatures : ProcessorCpuFeatures();
}
void SetCpuFeatures(TCpuFeatures Features) {
  ReportedFeatures = Features;
}

void TPerfTimer::Start() {
  QueryPerformanceCounter(FStartCount);
}

Int64 TPerfTimer::ElapsedMicroseconds() {
  QueryPerformanceCounter(FStopCount);
  QueryPerformanceFrequency(FFrequency);
  return Round(static_cast<Extended>(FStopCount - FStartCount) * 1000000.0L / FFrequency);
}

DWORD SystemTickCount() {
  return GetTickCount();
}

HTHEME (*OpenThemeData)(HWND, const char16_t*) = nullptr;
HRESULT (*CloseThemeData)(HTHEME) = nullptr;
HRESULT (*DrawThemeBackground)(HTHEME, HDC, Integer, Integer, const RECT*, const RECT*) = nullptr;
HRESULT (*DrawThemeEdge)(HTHEME, HDC, Integer, Integer, const RECT*, UINT, UINT, RECT*) = nullptr;
HRESULT (*GetThemeColor)(HTHEME, Integer, Integer, Integer, COLORREF*) = nullptr;
HRESULT (*GetThemeMetric)(HTHEME, HDC, Integer, Integer, Integer, Integer*) = nullptr;
HRESULT (*GetThemeMargins)(HTHEME, HDC, Integer, Integer, Integer, RECT*, MARGINS*) = nullptr;
HRESULT (*SetWindowTheme)(HWND, const char16_t*, const char16_t*) = nullptr;
BOOL (*IsThemeActive)() = nullptr;
BOOL (*IsAppThemed)() = nullptr;
HRESULT (*EnableTheming)(BOOL) = nullptr;

bool ThemesInUse = false;
HTHEME ScrollBarTheme = nullptr;
HTHEME GlobalsTheme = nullptr;

TThemeNexus* ThemeNexus = nullptr;
TPerfTimer* GlobalPerfTimer = nullptr;
Integer ProcessorCount = 1;

// No LoadLibraryA or GetProcAddress: there is no "uxtheme.dll" to load here, so the library
// never loads and every entry point stays unresolved.
bool ThemeLibraryLoad() {
  if (ThemeLibraryLoaded) return true;
  const bool Complete = OpenThemeData != nullptr && CloseThemeData != nullptr && IsThemeActive != nullptr &&
                        IsAppThemed != nullptr && EnableTheming != nullptr;
  if (!Complete) ThemeLibraryFree();
  return ThemeLibraryLoaded;
}

void ThemeLibraryFree() {
  ThemeLibraryLoaded = false;
  OpenThemeData = nullptr;
  CloseThemeData = nullptr;
  DrawThemeBackground = nullptr;
  DrawThemeEdge = nullptr;
  GetThemeColor = nullptr;
  GetThemeMetric = nullptr;
  GetThemeMargins = nullptr;
  SetWindowTheme = nullptr;
  IsThemeActive = nullptr;
  IsAppThemed = nullptr;
  EnableTheming = nullptr;
}

bool ThemesUsable() {
  return ThemeLibraryLoaded && IsAppThemed() != 0 && IsThemeActive() != 0;
}

TThemeNexus::TThemeNexus() {
  FWindowHandle = AllocateHWnd(TDelegate<void(TMessage&)>(this, &TThemeNexus::WndProc));
  OpenVisualStyles();
}

TThemeNexus::~TThemeNexus() {
  CloseVisualStyles();
  if (FWindowHandle != nullptr) DeallocateHWnd(FWindowHandle);
}

// DefWindowProc is the platform layer's DefWindowProcA.
void TThemeNexus::WndProc(TMessage& Message) {
  if (Message.Msg == WM_THEMECHANGED) ThemeChanged();
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TThemeNexus::ThemeChanged() {
  CloseVisualStyles();
  OpenVisualStyles();
}

void TThemeNexus::OpenVisualStyles() {
  ThemesInUse = false;
  if (ThemeLibraryLoad()) ThemesInUse = ThemesUsable();
  if (ThemesInUse) {
    ScrollBarTheme = OpenThemeData(FWindowHandle, u"SCROLLBAR");
    GlobalsTheme = OpenThemeData(FWindowHandle, u"GLOBALS");
  }
}

void TThemeNexus::CloseVisualStyles() {
  if (ThemesUsable()) {
    if (ScrollBarTheme != nullptr) {
      CloseThemeData(ScrollBarTheme);
      ScrollBarTheme = nullptr;
    }
    if (GlobalsTheme != nullptr) {
      CloseThemeData(GlobalsTheme);
      GlobalsTheme = nullptr;
    }
  }
  ThemeLibraryFree();
}

void InitializeRS32_System() {
  ThemeNexus = new TThemeNexus();
  GlobalPerfTimer = new TPerfTimer();
  SYSTEM_INFO Info;
  GetSystemInfo(&Info);
  ProcessorCount = static_cast<Integer>(Info.dwNumberOfProcessors);
}

void FinalizeRS32_System() {
  FreeAndNil(GlobalPerfTimer);
  FreeAndNil(ThemeNexus);
}
