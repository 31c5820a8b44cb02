#pragma once
// The filters a caller chooses for a capture graph: a video capture device and a video
// compressor. A capture filter is a libavdevice input (a V4L2 node, or another input such as
// lavfi's generated pictures) with its pin's formats behind IAMStreamConfig; a compressor is
// one of the AVI file library's compressors, named by its handler code. Both are reference
// counted; the graph holds a reference while it uses them.
#include <string>
#include <vector>

#include "platform/devices/ComObjects.h"
#include "platform/media/AviFile.h"
#include "platform/media/DShowCaptureDevices.h"
#include "platform/media/DShowCaptureFormats.h"

// A filter of a graph; the graph asks it for its interfaces.
class IBaseFilter : public IUnknown {};

class TVideoCaptureFilter : public TInterfacedObject<IBaseFilter>, public IAMStreamConfig {
 public:
  TVideoCaptureFilter(std::string InputFormat, std::string Url, std::vector<TCaptureCapability> Capabilities,
                      bool Live);
  // IAMStreamConfig; any other interface E_NOINTERFACE.
  HRESULT QueryInterface(const GUID& Iid, void** Object) override;
  ULONG AddRef() override { return TInterfacedObject<IBaseFilter>::AddRef(); }
  ULONG Release() override { return TInterfacedObject<IBaseFilter>::Release(); }
  HRESULT GetNumberOfCapabilities(int& Count, int& Size) override;
  // E_INVALIDARG for an index outside the list.
  HRESULT GetStreamCaps(int Index, TCaptureMediaType& Type, VIDEO_STREAM_CONFIG_CAPS& Caps) override;

  // libavdevice's input format ("v4l2") and what it opens ("/dev/video0").
  const std::string& GetInputFormat() const { return FInputFormat; }
  const std::string& GetUrl() const { return FUrl; }
  // A live device never ends: its stream ending is an error, not a completion.
  bool IsLive() const { return FLive; }

 private:
  std::string FInputFormat, FUrl;
  std::vector<TCaptureCapability> FCapabilities;
  bool FLive;
};

class TVideoCompressorFilter : public TInterfacedObject<IBaseFilter> {
 public:
  explicit TVideoCompressorFilter(FOURCC Handler) : FHandler(Handler) {}
  FOURCC GetHandler() const { return FHandler; }

 private:
  FOURCC FHandler;
};

// The capture filter of a listed device, with the formats the node lists. VFW_E_NOT_FOUND
// when the node cannot be opened or is no video capture device.
HRESULT CreateVideoCaptureFilter(const TVideoCaptureDevice& Device, TComPtr<IBaseFilter>& Filter);
// A capture filter over another libavdevice input (InputFormat "lavfi" with a filter graph as
// Url makes pictures without a device); it lists no formats and its stream may end.
// VFW_E_NOT_FOUND when libavdevice has no such input.
HRESULT CreateDeviceInputFilter(const std::string& InputFormat, const std::string& Url,
                                TComPtr<IBaseFilter>& Filter);
// The compressor of that handler code in the installed compressors' list (ICInfo);
// AVIERR_NOCOMPRESSOR when none has it.
HRESULT CreateVideoCompressorFilter(FOURCC Handler, TComPtr<IBaseFilter>& Filter);
