// Listing the V4L2 capture nodes.
#include "platform/media/DShowCaptureDevices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

std::mutex DeviceFolderLock;
std::optional<std::string> TestDeviceFolder;

std::string DeviceFolder() {
  std::lock_guard Guard(DeviceFolderLock);
  return TestDeviceFolder.value_or("/dev");
}

// The number of a node named "video<digits>"; nullopt for any other name.
std::optional<unsigned long> NodeNumber(const std::string& Name) {
  constexpr std::string_view Prefix = "video";
  if (Name.size() <= Prefix.size() || !Name.starts_with(Prefix) || Name.size() > Prefix.size() + 9)
    return std::nullopt;
  const std::string Digits = Name.substr(Prefix.size());
  if (!std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }))
    return std::nullopt;
  return std::stoul(Digits);
}

// The card name of a capture node; the node's name when the query fails; nullopt when the
// node answers but does not capture video.
std::optional<std::string> DeviceName(const std::string& Path, const std::string& NodeName) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return NodeName;
  const std::optional<TV4L2NodeInfo> Info = QueryV4L2Node(Fd);
  close(Fd);
  if (!Info) return NodeName;
  if (!Info->CapturesVideo) return std::nullopt;
  return Info->Card.empty() ? NodeName : Info->Card;
}

}  // namespace

std::vector<TVideoCaptureDevice> EnumerateVideoCaptureDevices() {
  std::vector<std::pair<unsigned long, TVideoCaptureDevice>> Found;
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator(DeviceFolder(), Error)) {
    const std::string NodeName = Entry.path().filename().string();
    const std::optional<unsigned long> Number = NodeNumber(NodeName);
    if (!Number) continue;
    const std::string Path = Entry.path().string();
    if (std::optional<std::string> Name = DeviceName(Path, NodeName))
      Found.push_back({*Number, TVideoCaptureDevice{std::move(*Name), Path}});
  }
  std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<TVideoCaptureDevice> Devices;
  for (auto& Entry : Found) Devices.push_back(std::move(Entry.second));
  return Devices;
}

std::optional<TV4L2NodeInfo> QueryV4L2Node(int Fd) {
  v4l2_capability Caps{};
  if (ioctl(Fd, VIDIOC_QUERYCAP, &Caps) != 0) return std::nullopt;
  const __u32 NodeCaps = (Caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? Caps.device_caps : Caps.capabilities;
  // The card name need not be terminated when it fills its field.
  const char* Card = reinterpret_cast<const char*>(Caps.card);
  return TV4L2NodeInfo{(NodeCaps & V4L2_CAP_VIDEO_CAPTURE) != 0,
                       std::string(Card, strnlen(Card, sizeof Caps.card))};
}

void SetVideoDeviceFolderForTesting(std::optional<std::string> Folder) {
  std::lock_guard Guard(DeviceFolderLock);
  TestDeviceFolder = std::move(Folder);
}
