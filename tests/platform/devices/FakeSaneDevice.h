#pragma once
// A pretend device behind SANE's own calls: sane_open of FakeSaneName opens it, every other
// name (and every call on another handle) goes on to SANE. It sends grey rows of 16 bytes.
#include <chrono>

constexpr char FakeSaneName[] = "fake:0";
constexpr int FakeSaneRowBytes = 16;
constexpr int FakeSanePacedRows = 60;

struct TFakeSaneSettings {
  bool NonBlocking = false;  // allows non-blocking reads and offers a descriptor to wait on
  int Lines = 10;            // rows of the frame; -1: a frame of unknown length (see Paced)
  int RowsAtStart = 3;       // rows ready at the start
  // Time on the platform's clock until each further row is ready; zero: none is (the device falls
  // silent).
  std::chrono::milliseconds RowInterval{0};
  // Instead, a hand-scanner: the frame's length is not told, and a reader thread started by
  // sane_start writes FakeSanePacedRows rows through a pipe, ten at a time, each batch once the
  // reading side has taken all but one byte of the last; it sleeps meanwhile.
  bool Paced = false;
  // A back end whose sane_cancel does nothing: a read waiting in it never returns.
  bool IgnoresCancel = false;
};

// Takes effect at the next sane_start.
void UseFakeSane(const TFakeSaneSettings& Settings);
// Whether the last scan's device has been closed (with sane_cancel before).
bool FakeSaneClosed();
