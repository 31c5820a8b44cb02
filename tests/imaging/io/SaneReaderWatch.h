#pragma once
// Watches the SANE calls the acquisition makes, for the one fault that hangs it: stopping a
// back end's reader thread while it still runs (see platform/devices/SaneReaders.h). The
// reader is cancelled by sane_cancel and by the sane_read that returns a frame's last byte;
// each such call made while a thread started by sane_start had not ended is recorded by name.
// Also counts what each scan read.
#include <string>
#include <vector>

const std::vector<std::string>& SaneReaderFaults();
// The bytes each sane_read returned since the last sane_start, in order.
const std::vector<long long>& SaneReads();
// Their sum.
long long SaneBytesRead();
