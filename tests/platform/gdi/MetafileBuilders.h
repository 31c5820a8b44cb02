#pragma once
// Metafiles made record by record, for files no recording DC would write.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gdi/metafile/EnhMetaFile.h"
#include "tests/support/FuzzSeeds.h"

// Record fields: 32-bit words as the file holds them.
inline DWORD Field(Integer V) {
  return static_cast<DWORD>(V);
}
inline DWORD FloatField(float V) {
  DWORD U;
  std::memcpy(&U, &V, 4);
  return U;
}
inline std::vector<DWORD> Join(std::vector<DWORD> A, const std::vector<DWORD>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
// Points of 16-bit coordinates, two words each packed into one field.
inline std::vector<DWORD> Points16(std::initializer_list<POINT> Points) {
  std::vector<DWORD> Out;
  for (const POINT& P : Points) Out.push_back((P.X & 0xFFFF) | (static_cast<DWORD>(P.Y & 0xFFFF) << 16));
  return Out;
}
// A one-rectangle region in the platform's region data form.
inline std::vector<DWORD> RegionData(const RECT& R) {
  const std::vector<DWORD> Rect{Field(R.Left), Field(R.Top), Field(R.Right), Field(R.Bottom)};
  return Join(Join({32, 1, 1, 16}, Rect), Rect);
}

// A DIB as record fields: its header with colour table, and its rows.
struct TDibFields {
  std::vector<DWORD> Info;
  std::vector<DWORD> Bits;
};
// A top-down 32-bit DIB of the given pixels, row by row.
inline TDibFields Dib32(Integer Width, Integer Height, std::vector<DWORD> Pixels) {
  const DWORD Size = static_cast<DWORD>(Pixels.size() * 4);
  return {{40, Field(Width), Field(-Height), 1 | 32 << 16, 0, Size, 0, 0, 0, 0}, std::move(Pixels)};
}
// Fields with the DIB after them: its offsets and sizes go to Fields[At .. At + 3] (header
// offset and size, bits offset and size), counted from the record's start.
inline std::vector<DWORD> WithDib(std::vector<DWORD> Fields, std::size_t At, const TDibFields& Dib) {
  const DWORD OffBmi = static_cast<DWORD>(8 + 4 * Fields.size()),
              CbBmi = static_cast<DWORD>(4 * Dib.Info.size());
  Fields[At] = OffBmi, Fields[At + 1] = CbBmi;
  Fields[At + 2] = OffBmi + CbBmi, Fields[At + 3] = static_cast<DWORD>(4 * Dib.Bits.size());
  return Join(Join(std::move(Fields), Dib.Info), Dib.Bits);
}

// Writes a seed of the metafile fuzz harness.
inline void WriteMetafileSeed(const std::string& Name, const std::vector<Byte>& Data) {
  WriteFuzzSeed("metafile/" + Name, Data);
}

// An enhanced metafile of a 48 x 48 picture on a 96-dpi reference device: records given as
// their fields (type and size are added), the header and the end record around them.
struct TEmf {
  static constexpr Integer Side = 48;
  static constexpr Integer FrameSide = Side * 2540 / 96;  // 0.01 mm
  RECT Frame{0, 0, FrameSide, FrameSide};
  RECT Bounds{0, 0, Side - 1, Side - 1};
  std::vector<std::vector<DWORD>> Records;
  // The header's fixed part (88, 100 or 108 bytes) and a description stored right after it.
  DWORD HeaderSize = 108;
  std::u16string Description;

  // A picture of Pixels x Pixels, or Width x Height, instead.
  TEmf& Picture(Integer Pixels) { return Picture(Pixels, Pixels); }
  TEmf& Picture(Integer Width, Integer Height) {
    Frame = {0, 0, (Width * 2540 + 48) / 96, (Height * 2540 + 48) / 96};
    Bounds = {0, 0, Width - 1, Height - 1};
    return *this;
  }
  TEmf& Add(DWORD Type, std::vector<DWORD> Fields) {
    Fields.insert(Fields.begin(), {Type, static_cast<DWORD>(8 + 4 * Fields.size())});
    Records.push_back(std::move(Fields));
    return *this;
  }
  std::vector<Byte> Bytes() const {
    // Header: bounds, frame, signature, version, sizes left to the reader, 16 handles; the
    // reference device's pixels, millimetres and micrometres.
    std::vector<DWORD> W{EMR_HEADER, 0};
    for (const RECT& R : {Bounds, Frame})
      W.insert(W.end(), {Field(R.Left), Field(R.Top), Field(R.Right), Field(R.Bottom)});
    const DWORD Chars = static_cast<DWORD>(Description.size());
    W.insert(W.end(), {ENHMETA_SIGNATURE, 0x10000, 0, 0, 16, Chars, Chars ? HeaderSize : 0, 0, 1920, 1080,
                       508, 286, 0, 0, 0, 508000, 285750});
    W.resize(HeaderSize / 4);
    for (std::size_t I = 0; I < Description.size(); I += 2)
      W.push_back(Description[I] | (I + 1 < Description.size() ? DWORD{Description[I + 1]} << 16 : 0));
    W[1] = static_cast<DWORD>(W.size() * 4);
    for (const auto& R : Records) W.insert(W.end(), R.begin(), R.end());
    W.insert(W.end(), {EMR_EOF, 20, 0, 16, 20});
    std::vector<Byte> Out(W.size() * 4);
    for (std::size_t I = 0; I < W.size(); ++I)
      for (Integer B = 0; B < 4; ++B) Out[I * 4 + B] = static_cast<Byte>(W[I] >> (8 * B));
    return Out;
  }
};

// An old-style metafile: header, then records of size (words), function and parameters.
struct TWmf {
  std::vector<Word> Words{1, 9, 0x300, 0, 0, 0, 0, 0, 0};
  TWmf& Record(Word Fn, std::initializer_list<Integer> Params) {
    return Record(Fn, std::vector<Integer>(Params));
  }
  TWmf& Record(Word Fn, const std::vector<Integer>& Params) {
    const DWORD Size = static_cast<DWORD>(3 + Params.size());
    Words.push_back(static_cast<Word>(Size));
    Words.push_back(static_cast<Word>(Size >> 16));
    Words.push_back(Fn);
    for (Integer P : Params) Words.push_back(static_cast<Word>(P));
    return *this;
  }
  std::vector<Byte> Bytes() const {
    std::vector<Byte> Out;
    for (Word W : Words) Out.push_back(static_cast<Byte>(W)), Out.push_back(static_cast<Byte>(W >> 8));
    return Out;
  }
};
