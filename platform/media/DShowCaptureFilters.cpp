// Capture device and compressor filters.
#include "platform/media/DShowCaptureFilters.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/media/AviCompressors.h"
#include "platform/media/DShowGraph.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

namespace {

bool HasInputFormat(const std::string& Name) {
  avdevice_register_all();
  return av_find_input_format(Name.c_str()) != nullptr;
}

}  // namespace

TVideoCaptureFilter::TVideoCaptureFilter(std::string InputFormat, std::string Url,
                                         std::vector<TCaptureCapability> Capabilities, bool Live)
    : FInputFormat(std::move(InputFormat)),
      FUrl(std::move(Url)),
      FCapabilities(std::move(Capabilities)),
      FLive(Live) {}

HRESULT TVideoCaptureFilter::QueryInterface(const GUID& Iid, void** Object) {
  if (!Object) return E_POINTER;
  if (!IsEqualGUID(Iid, IID_IAMStreamConfig))
    return TInterfacedObject<IBaseFilter>::QueryInterface(Iid, Object);
  AddRef();
  *Object = static_cast<IAMStreamConfig*>(this);
  return S_OK;
}

HRESULT TVideoCaptureFilter::GetNumberOfCapabilities(int& Count, int& Size) {
  Count = static_cast<int>(FCapabilities.size());
  Size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT TVideoCaptureFilter::GetStreamCaps(int Index, TCaptureMediaType& Type,
                                           VIDEO_STREAM_CONFIG_CAPS& Caps) {
  if (Index < 0 || static_cast<size_t>(Index) >= FCapabilities.size()) return E_INVALIDARG;
  Type = FCapabilities[static_cast<size_t>(Index)].Type;
  Caps = FCapabilities[static_cast<size_t>(Index)].Caps;
  return S_OK;
}

HRESULT CreateVideoCaptureFilter(const TVideoCaptureDevice& Device, TComPtr<IBaseFilter>& Filter) {
  Filter.Reset();
  if (!HasInputFormat("v4l2")) return VFW_E_NOT_FOUND;
  const int Fd = open(Device.Path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return VFW_E_NOT_FOUND;
  const std::optional<TV4L2NodeInfo> Info = QueryV4L2Node(Fd);
  const bool Captures = Info && Info->CapturesVideo;
  std::vector<TCaptureCapability> Capabilities;
  if (Captures) Capabilities = QueryCaptureCapabilities(Fd);
  close(Fd);
  if (!Captures) return VFW_E_NOT_FOUND;
  Filter = TComPtr<IBaseFilter>(new TVideoCaptureFilter("v4l2", Device.Path, std::move(Capabilities), true));
  return S_OK;
}

HRESULT CreateDeviceInputFilter(const std::string& InputFormat, const std::string& Url,
                                TComPtr<IBaseFilter>& Filter) {
  Filter.Reset();
  if (!HasInputFormat(InputFormat)) return VFW_E_NOT_FOUND;
  Filter = TComPtr<IBaseFilter>(new TVideoCaptureFilter(InputFormat, Url, {}, false));
  return S_OK;
}

HRESULT CreateVideoCompressorFilter(FOURCC Handler, TComPtr<IBaseFilter>& Filter) {
  Filter.Reset();
  const TAviCompressor* Compressor = AviFindCompressor(Handler);
  if (!Compressor) return AVIERR_NOCOMPRESSOR;
  Filter = TComPtr<IBaseFilter>(new TVideoCompressorFilter(Compressor->Handler));
  return S_OK;
}
