#include "platform/classes/JpegScanBound.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/JpegProgress.h"
#include "platform/classes/JpegWorkBudget.h"

// After the platform headers: libjpeg defines TRUE and FALSE.
#include <jerror.h>

const char* const JpegScanBoundText = "JPEG data asks for more decoding than its picture allows";

namespace {

TJpegFrameShape ShapeOf(const jpeg_decompress_struct& Info) {
  TJpegFrameShape Shape;
  Shape.Width = Info.image_width;
  Shape.Height = Info.image_height;
  Shape.Precision = Info.data_precision;
  Shape.Components = std::min(Info.num_components, TJpegFrameShape::MaxComponents);
  for (Integer C = 0; C < Shape.Components; ++C) {
    Shape.Ids[C] = Info.comp_info[C].component_id;
    Shape.H[C] = std::max(Info.comp_info[C].h_samp_factor, 1);
    Shape.V[C] = std::max(Info.comp_info[C].v_samp_factor, 1);
  }
  return Shape;
}

// A sequential scan codes the whole band.
Int64 ScanWork(const jpeg_decompress_struct& Info, const TJpegFrameShape& Shape) {
  Integer Indices[MAX_COMPS_IN_SCAN];
  const Integer Count = std::min(Info.comps_in_scan, MAX_COMPS_IN_SCAN);
  for (Integer I = 0; I < Count; ++I)
    Indices[I] = Info.cur_comp_info[I] != nullptr ? Info.cur_comp_info[I]->component_index : 0;
  const bool Progressive = Info.progressive_mode != FALSE;
  TJpegScanBand Band;
  if (Progressive) Band = {Info.Ss, Info.Se, Info.Ah, Info.Al};
  return JpegScanWork(Shape.ScanBlocks(Indices, Count), Band, Shape.Precision, Info.arith_code != FALSE,
                      Progressive);
}

[[noreturn]] void Refuse(j_common_ptr Common, Integer Code) {
  Common->err->msg_code = Code;
  (*Common->err->error_exit)(Common);
  std::abort();  // the error exit does not come back
}

// The next monitor sees the codec's counts as its own. When it ends the work, it stays installed.
void PassOn(j_common_ptr Common, TJpegScanBound& Bound) {
  jpeg_progress_mgr& Next = *Bound.Next;
  Next.pass_counter = Bound.Pub.pass_counter;
  Next.pass_limit = Bound.Pub.pass_limit;
  Next.completed_passes = Bound.Pub.completed_passes;
  Next.total_passes = Bound.Pub.total_passes;
  Common->progress = &Next;
  (*Next.progress_monitor)(Common);
  Common->progress = &Bound.Pub;
}

// Called before each row of data the codec absorbs and each row it delivers: a scan is charged
// when the first report after its header comes, before any of its data is decoded.
void MonitorScans(j_common_ptr Common) {
  auto* Bound = reinterpret_cast<TJpegScanBound*>(Common->progress);
  const auto& Info = *reinterpret_cast<j_decompress_ptr>(Common);
  if (Info.input_scan_number != Bound->LastScan) {
    Bound->LastScan = Info.input_scan_number;
    const TJpegFrameShape Shape = ShapeOf(Info);
    if (Bound->Allowed < 0) Bound->Allowed = JpegWorkAllowed(Shape.FrameBlocks(), Info.arith_code != FALSE);
    const Int64 Before = Bound->Seen;
    Bound->Seen += ScanWork(Info, Shape);
    // Only what the plan did not already charge.
    if (Bound->Seen > Bound->Planned) JpegChargeWork(Bound->Seen - std::max(Before, Bound->Planned));
    if (JpegScansPastBound(Bound->LastScan, Bound->Seen, Bound->Allowed)) Refuse(Common, JpegScanBoundCode);
  }
  if (Bound->Next != nullptr) PassOn(Common, *Bound);
}

}  // namespace

void JpegInstallScanBound(j_decompress_ptr Info, TJpegScanBound& Bound, const TJpegScanPlan& Plan) {
  Bound.Next = Info->progress != &Bound.Pub ? Info->progress : nullptr;
  Bound.Pub = jpeg_progress_mgr{};
  Bound.Pub.progress_monitor = MonitorScans;
  Bound.LastScan = 0;
  Bound.Planned = Plan.Read ? Plan.Work : 0;
  Bound.Seen = 0;
  Bound.Allowed = Plan.Read ? Plan.Allowed : -1;
  Info->progress = &Bound.Pub;
  JpegInstallAddOnMessages(reinterpret_cast<j_common_ptr>(Info));
  JpegChargeWork(Bound.Planned);
  if (Plan.PastBound()) Refuse(reinterpret_cast<j_common_ptr>(Info), JpegScanBoundCode);
  // AC scans before a component's first scan are a progression the standard forbids: damaged data,
  // whose few bytes would otherwise hold the coefficients of the whole picture.
  if (Plan.FirstScanMissing) Refuse(reinterpret_cast<j_common_ptr>(Info), JERR_BAD_PROGRESSION);
  // First scans whose data cannot hold them are a file that ends early, whose missing data the
  // codec would make up over the coefficients of the whole picture. A file cut after them is shown
  // as far as it arrived.
  if (Plan.DataTooShort()) Refuse(reinterpret_cast<j_common_ptr>(Info), JERR_INPUT_EOF);
}
