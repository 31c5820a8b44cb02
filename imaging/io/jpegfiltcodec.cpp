// The managers the codec calls back (stream source, stream destination, errors) and the steps
// that call the codec, each behind its own setjmp.
#include "imaging/io/jpegfiltcodec.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/jpegfilt.h"
#include "platform/system/Streams.h"

// After the platform headers: libjpeg defines TRUE and FALSE.
#include <jerror.h>

namespace {

constexpr Integer ClassicTooFewScanlines = 67;

JpegErrorManager* ErrorsOf(j_common_ptr Info) {
  return reinterpret_cast<JpegErrorManager*>(Info->err);
}

void JpegErrorExit(j_common_ptr Info) {
  JpegErrorManager* Errors = ErrorsOf(Info);
  if (Errors->Aborting != nullptr)
    std::atomic_ref<bool>(*Errors->Aborting).store(true, std::memory_order_relaxed);
  Errors->ErrorCode = JpegClassicCode(Errors->Pub.msg_code);
  // Finishing a read that stopped early is no error worth a jump: the codec goes on.
  if (Errors->ErrorCode == ClassicTooFewScanlines) return;
  std::longjmp(Errors->Jump, 1);
}

// Warnings after which the codec fills in what the data no longer gives.
bool LosesData(Integer CodecCode) {
  return CodecCode == JWRN_JPEG_EOF || CodecCode == JWRN_HIT_MARKER || CodecCode == JWRN_HUFF_BAD_CODE ||
         CodecCode == JWRN_MUST_RESYNC;
}

void JpegEmitMessage(j_common_ptr Info, int Level) {
  if (Level != -1) return;
  JpegErrorManager* Errors = ErrorsOf(Info);
  ++Errors->Pub.num_warnings;
  Errors->WarningCode = JpegClassicCode(Errors->Pub.msg_code);
  Errors->DataLost = Errors->DataLost || LosesData(Errors->Pub.msg_code);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegFormatMessage(j_common_ptr, char* Buffer) {
  Buffer[0] = 0;
}

void JpegResetErrorManager(j_common_ptr Info) {
  JpegErrorManager* Errors = ErrorsOf(Info);
  Errors->Pub.num_warnings = 0;
  Errors->Pub.msg_code = 0;
  Errors->WarningCode = 0;
  Errors->DataLost = false;
}

// Stream calls from inside the codec must not raise: a failing stream counts as one that ends.
Integer ReadQuietly(TStream* Stream, void* Buffer, Integer Count) {
  try {
    return Stream->Read(Buffer, Count);
  } catch (...) {
    return 0;
  }
}

Integer WriteQuietly(TStream* Stream, const void* Buffer, Integer Count) {
  try {
    return Stream->Write(Buffer, Count);
  } catch (...) {
    return 0;
  }
}

JpegSourceManager* SourceOf(j_decompress_ptr Info) {
  return reinterpret_cast<JpegSourceManager*>(Info->src);
}

void JpegInitSource(j_decompress_ptr Info) {
  SourceOf(Info)->StartOfFile = true;
}

// Counted as the codec's warning for data that ends early, as the codec's own stream sources
// do: a file cut where a scan ends leaves the codec nothing to fill in, so without it the load
// would pass for a whole picture.
void SupplyEndOfImage(j_decompress_ptr Info) {
  WARNMS(Info, JWRN_JPEG_EOF);
  JpegSourceManager* Source = SourceOf(Info);
  Source->EndSupplied = true;
  ++Source->EndsSupplied;
  Source->Buffer[0] = 0xFF;
  Source->Buffer[1] = JPEG_EOI;
  Source->Pub.next_input_byte = Source->Buffer;
  Source->Pub.bytes_in_buffer = 2;
}

// Always succeeds: when the stream has nothing more, an end-of-image marker stands in, so the
// codec finishes the picture with what it has and the load is partial. A caller's fill procedure
// may suspend instead; one that raises counts as the end of the data.
boolean JpegFillInputBuffer(j_decompress_ptr Info) {
  JpegSourceManager* Source = SourceOf(Info);
  Source->EndSupplied = false;
  if (Source->CallerFill != nullptr) {
    try {
      return Source->CallerFill(Info) ? TRUE : FALSE;
    } catch (...) {
      SupplyEndOfImage(Info);
      return TRUE;
    }
  }
  const Integer Count = ReadQuietly(Source->Stream, Source->Buffer, JpegBufferSize);
  if (Count <= 0) {
    if (Source->StartOfFile && Source->Aborting != nullptr)
      std::atomic_ref<bool>(*Source->Aborting).store(true, std::memory_order_relaxed);
    SupplyEndOfImage(Info);
  } else {
    Source->Pub.next_input_byte = Source->Buffer;
    Source->Pub.bytes_in_buffer = static_cast<size_t>(Count);
  }
  Source->StartOfFile = false;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr Info, long Count) {
  if (Count < 1) return;
  JpegSourceManager* Source = SourceOf(Info);
  while (Count > static_cast<long>(Source->Pub.bytes_in_buffer)) {
    Count -= static_cast<long>(Source->Pub.bytes_in_buffer);
    Source->Pub.bytes_in_buffer = 0;
    // A suspending caller's procedure leaves the rest to skip for later: nothing came. Past the
    // end of the data the supplied end marker stays, so the codec meets it whole.
    if (!JpegFillInputBuffer(Info) || Source->Pub.bytes_in_buffer == 0 || Source->EndSupplied) return;
  }
  Source->Pub.next_input_byte += Count;
  Source->Pub.bytes_in_buffer -= static_cast<size_t>(Count);
}

// Data read ahead stays consumed: callers that need the end of the data measure it themselves.
void JpegTermSource(j_decompress_ptr) {}

JpegDestinationManager* DestinationOf(j_compress_ptr Info) {
  return reinterpret_cast<JpegDestinationManager*>(Info->dest);
}

void WriteOut(JpegDestinationManager* Destination, Integer Count) {
  if (WriteQuietly(Destination->Stream, Destination->Buffer, Count) < Count &&
      Destination->Aborting != nullptr)
    std::atomic_ref<bool>(*Destination->Aborting).store(true, std::memory_order_relaxed);
}

// The buffer comes from the codec's image pool, so it goes with the compressor.
void JpegInitDestination(j_compress_ptr Info) {
  JpegDestinationManager* Destination = DestinationOf(Info);
  Destination->Buffer = static_cast<JOCTET*>(
      (*Info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(Info), JPOOL_IMAGE, JpegBufferSize));
  Destination->Pub.next_output_byte = Destination->Buffer;
  Destination->Pub.free_in_buffer = JpegBufferSize;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr Info) {
  JpegDestinationManager* Destination = DestinationOf(Info);
  WriteOut(Destination, JpegBufferSize);
  Destination->Pub.next_output_byte = Destination->Buffer;
  Destination->Pub.free_in_buffer = JpegBufferSize;
  return TRUE;
}

void JpegTermDestination(j_compress_ptr Info) {
  JpegDestinationManager* Destination = DestinationOf(Info);
  const auto Count = JpegBufferSize - static_cast<Integer>(Destination->Pub.free_in_buffer);
  if (Count > 0) WriteOut(Destination, Count);
}

j_common_ptr Common(j_decompress_ptr Info) {
  return reinterpret_cast<j_common_ptr>(Info);
}

j_common_ptr Common(j_compress_ptr Info) {
  return reinterpret_cast<j_common_ptr>(Info);
}

}  // namespace

void JpegInitErrorManager(JpegErrorManager& Manager, bool* Aborting) {
  std::memset(&Manager.Pub, 0, sizeof Manager.Pub);
  Manager.Pub.error_exit = JpegErrorExit;
  Manager.Pub.emit_message = JpegEmitMessage;
  Manager.Pub.output_message = JpegOutputMessage;
  Manager.Pub.format_message = JpegFormatMessage;
  Manager.Pub.reset_error_mgr = JpegResetErrorManager;
  Manager.Pub.trace_level = 0;
  Manager.Pub.jpeg_message_table = nullptr;
  Manager.Pub.last_jpeg_message = 0;
  Manager.Aborting = Aborting;
  Manager.WarningCode = 0;
  Manager.DataLost = false;
  Manager.ErrorCode = 0;
  Manager.MarkerTail = nullptr;
  Manager.MarkerBytes = 0;
  // Markers come ahead of the frame, before the picture's size is known: they have the fixed
  // budget of a load's work.
  Manager.MarkerAllowance = std::min(IEWorkBudgetBytes, IEGetResourceLimits().MaxBytes);
}

void JpegStreamSource(j_decompress_ptr Info, TStream* Stream, bool* Aborting) {
  if (Info->src == nullptr) Info->src = reinterpret_cast<jpeg_source_mgr*>(new JpegSourceManager);
  JpegSourceManager* Source = SourceOf(Info);
  Source->Pub.init_source = JpegInitSource;
  Source->Pub.fill_input_buffer = JpegFillInputBuffer;
  Source->Pub.skip_input_data = JpegSkipInputData;
  Source->Pub.resync_to_restart = jpeg_resync_to_restart;
  Source->Pub.term_source = JpegTermSource;
  Source->Pub.next_input_byte = nullptr;
  Source->Pub.bytes_in_buffer = 0;
  Source->Stream = Stream;
  Source->Start = Stream != nullptr ? Stream->GetPosition() : 0;
  Source->Aborting = Aborting;
  Source->CallerFill = nullptr;
  Source->CallerPlan = {};
  Source->StartOfFile = true;
  Source->EndSupplied = false;
  Source->EndsSupplied = 0;
}

void JpegFreeStreamSource(j_decompress_ptr Info) {
  delete SourceOf(Info);
  Info->src = nullptr;
}

void JpegStreamDestination(j_compress_ptr Info, TStream* Stream, bool* Aborting) {
  auto* Destination = new JpegDestinationManager;
  Destination->Pub.init_destination = JpegInitDestination;
  Destination->Pub.empty_output_buffer = JpegEmptyOutputBuffer;
  Destination->Pub.term_destination = JpegTermDestination;
  Destination->Pub.next_output_byte = nullptr;
  Destination->Pub.free_in_buffer = 0;
  Destination->Stream = Stream;
  Destination->Aborting = Aborting;
  Destination->Buffer = nullptr;
  Info->dest = reinterpret_cast<jpeg_destination_mgr*>(Destination);
}

void JpegFreeStreamDestination(j_compress_ptr Info) {
  delete DestinationOf(Info);
  Info->dest = nullptr;
}

namespace {
// The scans of the stream source's data, walked ahead from its start; for a caller's own source,
// whose data comes piece by piece, what the caller walked of it.
TJpegScanPlan SourceScanPlan(j_decompress_ptr Info) {
  const JpegSourceManager* Source = SourceOf(Info);
  if (Source == nullptr) return {};
  if (Source->CallerFill != nullptr) return Source->CallerPlan;
  if (Source->Stream == nullptr) return {};
  const Int64 Position = Source->Stream->GetPosition();
  Source->Stream->SetPosition(Source->Start);
  const TJpegScanPlan Plan = JpegReadScanPlan(Source->Stream);
  Source->Stream->SetPosition(Position);
  return Plan;
}
}  // namespace

// ---- Saved markers ----

namespace {

// One byte from the source, or -1 when it has none now (a suspending source).
int NextMarkerByte(j_decompress_ptr Info) {
  jpeg_source_mgr* Source = Info->src;
  if (Source->bytes_in_buffer == 0 && (!Source->fill_input_buffer(Info) || Source->bytes_in_buffer == 0))
    return -1;
  --Source->bytes_in_buffer;
  return *Source->next_input_byte++;
}

// What the codec reads of a JFIF header (APP0) and of an Adobe marker (APP14) as it saves them:
// the density, and the colour transform of a three- or four-component picture.
void ExamineMarker(j_decompress_ptr Info, int Marker, const JOCTET* Data, unsigned Length) {
  if (Marker == JPEG_APP0 && Length >= 14 && std::memcmp(Data, "JFIF", 5) == 0) {
    Info->saw_JFIF_marker = TRUE;
    Info->JFIF_major_version = Data[5];
    Info->JFIF_minor_version = Data[6];
    Info->density_unit = Data[7];
    Info->X_density = static_cast<UINT16>((Data[8] << 8) + Data[9]);
    Info->Y_density = static_cast<UINT16>((Data[10] << 8) + Data[11]);
  } else if (Marker == JPEG_APP0 + 14 && Length >= 12 && std::memcmp(Data, "Adobe", 5) == 0) {
    Info->saw_Adobe_marker = TRUE;
    Info->Adobe_transform = Data[11];
  }
}

// What one saved marker holds beside its payload: the codec's record with the headers of its pool
// and of the allocator, and the entry the reader keeps it in (its stream object, the list's
// slots): 400,000 empty comments held 62 MB at the peak.
constexpr Int64 MarkerEntryBytes = 160;

// The codec's copy of the payload, in its record, and the kept one, a block of its own, which the
// allocator rounds up to 16 bytes and heads with 16 more.
constexpr Int64 MarkerHolding(Int64 Length) {
  return MarkerEntryBytes + Length + (Length > 0 ? (Length + 15) / 16 * 16 + 16 : 0);
}

// What of a dropped marker the codec still reads: the JFIF density and the Adobe transform lie in
// its first bytes.
constexpr int ExaminedBytes = 12;

// A marker past the allowance is passed over, and said as a warning; the picture is still read.
// Its first bytes are looked at as a kept marker's are, so that the colours stay right.
boolean DropMarker(j_decompress_ptr Info, int Marker, int Length) {
  JOCTET Head[ExaminedBytes] = {};
  const int Examined = std::min(Length, ExaminedBytes);
  for (int I = 0; I < Examined; ++I) {
    const int Value = NextMarkerByte(Info);
    if (Value < 0) return FALSE;
    Head[I] = static_cast<JOCTET>(Value);
  }
  ExamineMarker(Info, Marker, Head, static_cast<unsigned>(Examined));
  if (Length > Examined) Info->src->skip_input_data(Info, Length - Examined);
  Info->err->msg_code = JpegMarkersCode;
  (*Info->err->emit_message)(Common(Info), -1);
  return TRUE;
}

// Saves a COM or APPn marker whole into the codec's list, as its own saving does, and appends it
// after the last one kept: the codec walks the whole list to append, and 50,000 empty comments
// took 15 s. Each is charged before it is held: 240,000 markers of four bytes took 1 GB when each
// kept payload had a memory stream's block of its own. Markers the allowance cannot hold are
// dropped, not the picture: a file of 600 ICC-sized markers before a small picture is still read.
boolean SaveMarkerAtTail(j_decompress_ptr Info) {
  const int High = NextMarkerByte(Info), Low = NextMarkerByte(Info);
  if (High < 0 || Low < 0) return FALSE;
  const int Length = ((High << 8) | Low) - 2;
  const int Marker = Info->unread_marker;
  Info->unread_marker = 0;
  if (Length < 0) return TRUE;  // a length below its own two bytes: nothing to keep
  JpegErrorManager* Errors = ErrorsOf(Common(Info));
  // One that does not fit in what the allowance has left is dropped; a later one that fits is kept.
  if (MarkerHolding(Length) > Errors->MarkerAllowance - Errors->MarkerBytes)
    return DropMarker(Info, Marker, Length);
  Errors->MarkerBytes += MarkerHolding(Length);
  auto* Saved = static_cast<jpeg_saved_marker_ptr>(
      Info->mem->alloc_large(Common(Info), JPOOL_IMAGE, sizeof(jpeg_marker_struct) + Length));
  Saved->next = nullptr;
  Saved->marker = static_cast<UINT8>(Marker);
  Saved->original_length = static_cast<unsigned>(Length);
  Saved->data_length = 0;
  Saved->data = reinterpret_cast<JOCTET*>(Saved + 1);
  for (int I = 0; I < Length; ++I) {
    const int Value = NextMarkerByte(Info);
    if (Value < 0) return FALSE;
    Saved->data[Saved->data_length++] = static_cast<JOCTET>(Value);
  }
  ExamineMarker(Info, Marker, Saved->data, Saved->data_length);
  // The list is emptied when the codec starts over; the tail then belongs to no list.
  if (Info->marker_list == nullptr) Errors->MarkerTail = nullptr;
  if (Errors->MarkerTail == nullptr) {
    Errors->MarkerTail = Info->marker_list;
    while (Errors->MarkerTail != nullptr && Errors->MarkerTail->next != nullptr)
      Errors->MarkerTail = Errors->MarkerTail->next;
  }
  if (Errors->MarkerTail == nullptr)
    Info->marker_list = Saved;
  else
    Errors->MarkerTail->next = Saved;
  Errors->MarkerTail = Saved;
  return TRUE;
}

}  // namespace

// ---- Steps: each owns no C++ object, so the codec's jump back skips nothing ----

bool JpegStepCreateDecompress(j_decompress_ptr Info) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_CreateDecompress(Info, JpegCodecVersion, sizeof(*Info));
  return true;
}

bool JpegStepReadHeader(j_decompress_ptr Info, bool RequireImage, bool SaveMarkers, Integer* Result) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  if (SaveMarkers) {
    ErrorsOf(Common(Info))->MarkerTail = nullptr;
    jpeg_set_marker_processor(Info, JPEG_COM, SaveMarkerAtTail);
    for (int Marker = JPEG_APP0; Marker <= JPEG_APP0 + 15; ++Marker)
      jpeg_set_marker_processor(Info, Marker, SaveMarkerAtTail);
  }
  const int Answer = jpeg_read_header(Info, RequireImage ? TRUE : FALSE);
  if (Result != nullptr) *Result = Answer;
  return true;
}

bool JpegStepStartDecompress(j_decompress_ptr Info, TJpegProgress* Absorbing) {
  const TJpegScanPlan Plan = SourceScanPlan(Info);
  TJpegScanBound& Bound = ErrorsOf(Common(Info))->ScanBound;
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  if (Absorbing != nullptr) JpegInstallProgress(Common(Info), *Absorbing);
  JpegInstallScanBound(Info, Bound, Plan);
  jpeg_start_decompress(Info);
  Bound.Next = nullptr;
  return true;
}

bool JpegStepReadRows(j_decompress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count, JDIMENSION* Read) {
  *Read = 0;
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  *Read = jpeg_read_scanlines(Info, Rows, Count);
  return true;
}

bool JpegStepFinishDecompress(j_decompress_ptr Info) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_finish_decompress(Info);
  return true;
}

bool JpegStepAllocSampleArray(j_decompress_ptr Info, Integer Pool, JDIMENSION SamplesPerRow, JDIMENSION Rows,
                              JSAMPARRAY* Array) {
  *Array = nullptr;
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  *Array = (*Info->mem->alloc_sarray)(Common(Info), Pool, SamplesPerRow, Rows);
  return true;
}

bool JpegStepCreateCompress(j_compress_ptr Info) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_CreateCompress(Info, JpegCodecVersion, sizeof(*Info));
  return true;
}

bool JpegStepSetDefaults(j_compress_ptr Info, J_COLOR_SPACE OutputSpace) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_set_defaults(Info);
  jpeg_set_colorspace(Info, OutputSpace);
  return true;
}

bool JpegStepSetQuality(j_compress_ptr Info, Integer Quality) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_set_quality(Info, Quality, TRUE);
  return true;
}

bool JpegStepSimpleProgression(j_compress_ptr Info) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_simple_progression(Info);
  return true;
}

bool JpegStepStartCompress(j_compress_ptr Info) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_start_compress(Info, TRUE);
  return true;
}

bool JpegStepWriteMarker(j_compress_ptr Info, Integer Marker, const JOCTET* Data, unsigned int Length) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_write_marker(Info, Marker, Data, Length);
  return true;
}

bool JpegStepWriteRows(j_compress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  jpeg_write_scanlines(Info, Rows, Count);
  return true;
}

bool JpegStepFinishCompress(j_compress_ptr Info, TJpegProgress* Passes) {
  if (setjmp(ErrorsOf(Common(Info))->Jump)) return false;
  if (Passes != nullptr) JpegInstallProgress(Common(Info), *Passes);
  jpeg_finish_compress(Info);
  return true;
}
