#pragma once
// Where the frames of one GIF file begin, as a read that walked all its blocks found them. A
// caller that reads several frames of the same file, one read each, hands every read the same
// record: the first walks the file and fills it, the later ones go straight to their frame
// instead of walking from the file's start again, which made reading a file's frames take time
// that grew with the square of their number.
#include <string>
#include <vector>

#include "platform/system/Types.h"

struct TGifFrameStarts {
  // Of each frame, where the blocks that belong to it begin (those after the image data of the
  // frame before), from the position the file starts at. Empty until a walk reached the file's
  // end.
  std::vector<Int64> Starts;
  // Every comment line of the file, in order: a read that starts at its frame sees only some.
  std::vector<std::string> Comments;

  bool Found() const { return !Starts.empty(); }
};
