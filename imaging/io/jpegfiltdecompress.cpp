// The step-by-step decompression other filters drive: each call one codec call, a codec error
// raised as EIEJpegException, carrying its refusal, once the codec's jump has come back.
#include "imaging/io/jpegfilt.h"
#include "imaging/io/jpegfiltcodec.h"
#include "platform/classes/JpegRefusal.h"

namespace {

// Works at any stage: before a source is installed the early-end flag passes as false, and before
// a header is read the sizes are still 0. The cast relies on Pub being the first member of
// JpegSourceManager.
[[noreturn]] void RaiseCodecError(TIEJpegDecompress* Info) {
  const auto* Source = reinterpret_cast<const JpegSourceManager*>(Info->src);
  throw ERefusedAs<EIEJpegException>(JpegRefusalOf(
      Info->err->msg_code, Source != nullptr && Source->EndSupplied, Info->image_width, Info->image_height));
}

void Check(TIEJpegDecompress* Info, bool Succeeded) {
  if (!Succeeded) RaiseCodecError(Info);
}

}  // namespace

TIEJpegDecompress* IEJpegNewDecompress() {
  return new jpeg_decompress_struct{};
}

// Comes before IEJpegCreateDecompress, since the steps report errors through Info->err. With no
// abort flag given, a failure reaches the caller only as the exception.
void IEJpegNewErrorManager(TIEJpegDecompress* Info) {
  auto* Errors = new JpegErrorManager;
  JpegInitErrorManager(*Errors, nullptr);
  Info->err = &Errors->Pub;
}

void IEJpegCreateDecompress(TIEJpegDecompress* Info) {
  Check(Info, JpegStepCreateDecompress(Info));
}

void IEJpegStreamSource(TIEJpegDecompress* Info, TStream* Stream) {
  JpegStreamSource(Info, Stream, nullptr);
}

// Needs IEJpegStreamSource first: the field lives in the manager that call installs.
void IEJpegSetFillInputBuffer(TIEJpegDecompress* Info, TIEJpegFillInputBuffer Fill) {
  reinterpret_cast<JpegSourceManager*>(Info->src)->CallerFill = Fill;
}

void IEJpegSetSourceBuffer(TIEJpegDecompress* Info, const Byte* Data, Integer Count) {
  Info->src->next_input_byte = Data;
  // A negative Count becomes 0, as the cast to size_t would make it a huge length. Only the
  // pointer is stored, so Data must outlive the codec's reading of it.
  Info->src->bytes_in_buffer = Count > 0 ? static_cast<size_t>(Count) : 0;
}

void IEJpegPlanScans(TIEJpegDecompress* Info, TStream* Data) {
  reinterpret_cast<JpegSourceManager*>(Info->src)->CallerPlan = JpegReadScanPlan(Data);
}

Integer IEJpegReadHeader(TIEJpegDecompress* Info, bool RequireImage) {
  Integer Result = 0;
  Check(Info, JpegStepReadHeader(Info, RequireImage, false, &Result));
  return Result;
}

void IEJpegStartDecompress(TIEJpegDecompress* Info) {
  Check(Info, JpegStepStartDecompress(Info));
}

// Final once IEJpegStartDecompress has applied the scale.
Integer IEJpegOutputWidth(const TIEJpegDecompress* Info) {
  return static_cast<Integer>(Info->output_width);
}

Integer IEJpegOutputHeight(const TIEJpegDecompress* Info) {
  return static_cast<Integer>(Info->output_height);
}

Integer IEJpegOutputComponents(const TIEJpegDecompress* Info) {
  return Info->output_components;
}

Integer IEJpegOutputScanline(const TIEJpegDecompress* Info) {
  return static_cast<Integer>(Info->output_scanline);
}

// The rows belong to the codec's memory pool and go with it; the caller never frees them.
Byte** IEJpegAllocSampleArray(TIEJpegDecompress* Info, Integer Pool, Integer SamplesPerRow, Integer Rows) {
  JSAMPARRAY Array = nullptr;
  Check(Info, JpegStepAllocSampleArray(Info, Pool, static_cast<JDIMENSION>(SamplesPerRow),
                                       static_cast<JDIMENSION>(Rows), &Array));
  return Array;
}

// May return fewer rows than asked, so callers loop on the output scanline. A MaxLines of -1 asks
// for 0 rows, not 4294967295.
Integer IEJpegReadScanlines(TIEJpegDecompress* Info, Byte** Rows, Integer MaxLines) {
  JDIMENSION Read = 0;
  Check(Info, JpegStepReadRows(Info, Rows, static_cast<JDIMENSION>(MaxLines > 0 ? MaxLines : 0), &Read));
  return static_cast<Integer>(Read);
}

// The codec raises an error here if rows are still unread; a read stopped early goes straight to
// IEJpegDestroyDecompress.
void IEJpegFinishDecompress(TIEJpegDecompress* Info) {
  Check(Info, JpegStepFinishDecompress(Info));
}

void IEJpegDestroyDecompress(TIEJpegDecompress* Info) {
  jpeg_destroy_decompress(Info);
  JpegFreeStreamSource(Info);
}

// Comes last: IEJpegFreeErrorManager still reads Info->err.
void IEJpegFreeDecompress(TIEJpegDecompress* Info) {
  delete Info;
}

void IEJpegFreeErrorManager(TIEJpegDecompress* Info) {
  // Deleted as the whole JpegErrorManager that was allocated, not as its Pub member.
  delete reinterpret_cast<JpegErrorManager*>(Info->err);
  Info->err = nullptr;
}
