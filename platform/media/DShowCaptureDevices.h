#pragma once
// The video capture devices: the V4L2 nodes /dev/video0, /dev/video1, ... in the order of
// their numbers, each named by the card name the driver reports (the node's name when the
// query fails). Nodes that answer the query but cannot capture video (metadata and output
// nodes) are left out.
#include <optional>
#include <string>
#include <vector>

struct TVideoCaptureDevice {
  std::string Name;  // shown to the user
  std::string Path;  // the node, "/dev/video0"
};

std::vector<TVideoCaptureDevice> EnumerateVideoCaptureDevices();

// What the V4L2 node open as Fd says of itself; nullopt when it does not answer the query.
struct TV4L2NodeInfo {
  bool CapturesVideo = false;
  std::string Card;
};
std::optional<TV4L2NodeInfo> QueryV4L2Node(int Fd);

// Tests: the nodes are looked for in Folder instead of /dev; nullopt restores /dev.
void SetVideoDeviceFolderForTesting(std::optional<std::string> Folder);
