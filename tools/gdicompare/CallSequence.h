#pragma once
// One generated case: its seeded run of calls recorded into an enhanced metafile, drawn directly
// on a raster DC, and the recording played back onto fresh raster DCs.
#include <cstdint>
#include <string>

// The digest of case Index of the run seeded Seed, as "emf=...,calls=...,direct=...,...". With
// SaveFolder, the recording is also written there as generated-<Index>.emf, for a look at the
// records of a case that differs.
std::string GeneratedCaseDigest(std::uint64_t Seed, std::uint64_t Index, const std::string& SaveFolder);
