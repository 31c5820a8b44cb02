#pragma once
// What a capture pin says of its formats: the capability record of one format (sizes and the
// analog video standards it takes), the interface that lists them, and the names of the video
// subtypes and analog standards the imaging library shows.
#include <string>

#include "platform/devices/ComObjects.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

// The subtype GUID of a four-character code: the code, then the fixed tail the platform uses.
constexpr GUID FourCCSubtype(char A, char B, char C, char D) {
  return GUID{static_cast<std::uint32_t>(static_cast<Byte>(A) | static_cast<Byte>(B) << 8 |
                                         static_cast<Byte>(C) << 16 | static_cast<Byte>(D) << 24),
              0x0000,
              0x0010,
              {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// The uncompressed RGB subtypes have GUIDs of their own.
constexpr GUID RGBSubtype(std::uint32_t Data1) {
  return GUID{Data1, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}
constexpr GUID MEDIASUBTYPE_ARGB32{
    0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}};

// One format's capability, as the platform lays it out (the fields the library reads).
struct VIDEO_STREAM_CONFIG_CAPS {
  GUID guid{};
  ULONG VideoStandard = 0;  // AnalogVideoStandard flags
  SIZE InputSize, MinCroppingSize, MaxCroppingSize;
  int CropGranularityX = 0, CropGranularityY = 0, CropAlignX = 0, CropAlignY = 0;
  SIZE MinOutputSize, MaxOutputSize;
  int OutputGranularityX = 0, OutputGranularityY = 0;
  int StretchTapsX = 0, StretchTapsY = 0, ShrinkTapsX = 0, ShrinkTapsY = 0;
  Int64 MinFrameInterval = 0, MaxFrameInterval = 0;
  LONG MinBitsPerSecond = 0, MaxBitsPerSecond = 0;
};

// A capture format: its subtype and, when it has a format block, its VIDEOINFOHEADER.
struct TCaptureMediaType {
  GUID Subtype{};
  bool HasFormat = false;
  VIDEOINFOHEADER VideoInfo;
};

// A capture pin's list of formats; a capture filter hands it out through QueryInterface.
constexpr GUID IID_IAMStreamConfig{
    0xC6E13340, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
class IAMStreamConfig : public IUnknown {
 public:
  virtual HRESULT GetNumberOfCapabilities(int& Count, int& Size) = 0;
  virtual HRESULT GetStreamCaps(int Index, TCaptureMediaType& Type, VIDEO_STREAM_CONFIG_CAPS& Caps) = 0;
};

// The name of one of the 36 video subtypes the library knows ("MJPG", "RGB24", ...); empty for
// any other.
std::string VideoSubtypeName(const GUID& Subtype);
// The names of the analog video standards set in Mask, apart by single spaces; bits without a
// name are left out.
std::string AnalogVideoStandardNames(ULONG Mask);
