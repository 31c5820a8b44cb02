#include "platform/classes/JpegScanBound.h"

#include <algorithm>

const char* const JpegScanBoundText = "JPEG data has more scans than its picture allows";

namespace {

const char* const AddOnMessages[] = {JpegScanBoundText};

// The blocks a scan decodes: a component's own blocks, or whole MCUs (padding blocks too) when
// it interleaves several.
Int64 ScanBlocks(const jpeg_decompress_struct& Info) {
  if (Info.comps_in_scan == 1 && Info.cur_comp_info[0] != nullptr)
    return static_cast<Int64>(Info.cur_comp_info[0]->width_in_blocks) *
           Info.cur_comp_info[0]->height_in_blocks;
  return static_cast<Int64>(Info.MCUs_per_row) * Info.MCU_rows_in_scan * Info.blocks_in_MCU;
}

// The frame's blocks in whole MCUs, as an interleaved scan of every component decodes them: no
// scan decodes more.
Int64 FrameBlocks(const jpeg_decompress_struct& Info) {
  const Int64 McuWidth = Int64{DCTSIZE} * std::max(Info.max_h_samp_factor, 1);
  const Int64 McuHeight = Int64{DCTSIZE} * std::max(Info.max_v_samp_factor, 1);
  Int64 BlocksInMcu = 0;
  for (int C = 0; C < Info.num_components; ++C)
    BlocksInMcu += Int64{Info.comp_info[C].h_samp_factor} * Info.comp_info[C].v_samp_factor;
  return (Info.image_width + McuWidth - 1) / McuWidth * ((Info.image_height + McuHeight - 1) / McuHeight) *
         BlocksInMcu;
}

// Called before each row of data the codec absorbs and each row it delivers: a scan is charged
// when the first report after its header comes, before any of its data is decoded.
void MonitorScans(j_common_ptr Common) {
  auto* Bound = reinterpret_cast<TJpegScanBound*>(Common->progress);
  const auto& Info = *reinterpret_cast<j_decompress_ptr>(Common);
  if (Info.input_scan_number == Bound->LastScan) return;
  Bound->LastScan = Info.input_scan_number;
  if (Bound->BlocksAllowed < 0) Bound->BlocksAllowed = FrameBlocks(Info) * JpegMaxPassesPerBlock;
  Bound->BlocksCharged += ScanBlocks(Info);
  if (Bound->LastScan <= JpegMaxScans && Bound->BlocksCharged <= Bound->BlocksAllowed) return;
  Common->err->msg_code = JpegScanBoundMessage;
  (*Common->err->error_exit)(Common);
}

}  // namespace

void JpegInstallScanBound(j_decompress_ptr Info, TJpegScanBound& Bound) {
  Bound.Pub = jpeg_progress_mgr{};
  Bound.Pub.progress_monitor = MonitorScans;
  Bound.LastScan = 0;
  Bound.BlocksAllowed = -1;
  Bound.BlocksCharged = 0;
  Info->progress = &Bound.Pub;
  Info->err->addon_message_table = AddOnMessages;
  Info->err->first_addon_message = JpegScanBoundMessage;
  Info->err->last_addon_message = JpegScanBoundMessage;
}
