#pragma once
// Where the frames of one GIF file begin, as a read that walked all its blocks found them. A
// caller that reads several frames of the same file, one read each, hands every read the same
// record: the first walks the file and fills it, the later ones go straight to their frame
// instead of walking from the file's start again, which made reading a file's frames take time
// that grew with the square of their number.
//
// The file may change between two reads (a download finishing, a program saving over it): a read
// through the record checks the bytes it reads against those the walk read, and where they differ
// the record is made again by a walk of the file as it now is. The bytes are what is checked, not
// the file's size and time: a program that saves over a file in place keeps its inode and often
// its size, the time it stamps moves in steps of milliseconds, and a stream need not be a file.
// The bytes are read anyway, and a CRC-32 of them costs little beside their decoding.
#include <string>
#include <vector>

#include "platform/system/Types.h"

struct TGifFrameStarts {
  // Of each frame, where the blocks that belong to it begin (those after the image data of the
  // frame before), from the position the file starts at. Empty until a walk reached the file's
  // end.
  std::vector<Int64> Starts;
  // Of each frame, the CRC-32 of its bytes from its start to the end of its image data.
  std::vector<Cardinal> Checks;
  // The CRC-32 of the header and the global colour table.
  Cardinal HeaderCheck = 0;
  // Every comment line of the file, in order: a read that starts at its frame sees only some.
  std::vector<std::string> Comments;
  // Of each frame, how many of the comments come before its image: those a read from the file's
  // start gives when that frame fails.
  std::vector<size_t> CommentsBefore;
  // How many times a walk made the record: a read that found the file changed makes it again,
  // and the frames read before that were another file's.
  Integer Made = 0;

  bool Found() const { return !Starts.empty(); }
};
