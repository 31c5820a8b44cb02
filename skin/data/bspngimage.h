#pragma once
// The skin library's PNG chunk layer: the PNG picture class's chunks under the skin library's
// names, each reporting a failure as a false result (a damaged chunk, a header that is too
// short, a palette or transparency table that is too long), never as an exception. The layer's
// own class registry is built at the program's start-up and freed at its end; nothing in the
// program looks a class up in it.
#include <string>
#include <type_traits>
#include <vector>

#include "pictures/pngimage.h"

class TbsPngLayerIHDR;

// Reads and writes of T's chunk with its failures given as false. The header, palette and
// gamma chunks ignore a source of another class in Assign.
template <class T>
class TbsPngLayerOf : public T {
 public:
  using T::T;
  void Assign(TChunk* Source) override {
    constexpr bool OwnClassOnly =
        std::is_same_v<T, TChunkIHDR> || std::is_same_v<T, TChunkPLTE> || std::is_same_v<T, TChunkgAMA>;
    if (OwnClassOnly && dynamic_cast<T*>(Source) == nullptr) return;
    T::Assign(Source);
  }
  bool LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) override {
    try {
      return T::LoadFromStream(Stream, Name, Size);
    } catch (const Exception&) {
      return false;
    }
  }
  bool SaveToStream(TStream* Stream) override {
    try {
      return T::SaveToStream(Stream);
    } catch (const Exception&) {
      return false;
    }
  }
};

// Declares a layer class over the picture's chunk class Base, named after its chunk.
#define TV_BS_PNG_LAYER(Layer, Base)                                         \
  class Layer : public TbsPngLayerOf<Base> {                                 \
   public:                                                                   \
    using TbsPngLayerOf<Base>::TbsPngLayerOf;                                \
    TChunkClass ClassInfo() const override { return ChunkClassOf<Layer>(); } \
  };

// Any chunk (the chunk name is empty).
TV_BS_PNG_LAYER(TbsPngLayer, TChunk)
TV_BS_PNG_LAYER(TbsPngLayerIEND, TChunkIEND)
TV_BS_PNG_LAYER(TbsPngLayerIHDR, TChunkIHDR)
TV_BS_PNG_LAYER(TbsPngLayerpHYs, TChunkpHYs)
TV_BS_PNG_LAYER(TbsPngLayergAMA, TChunkgAMA)
// More than 256 entries are refused.
TV_BS_PNG_LAYER(TbsPngLayerPLTE, TChunkPLTE)
// A table longer than 256 bytes is refused.
TV_BS_PNG_LAYER(TbsPngLayertRNS, TChunktRNS)
// The image data; a damaged chunk, data running into another chunk or data that does not
// inflate give false.
TV_BS_PNG_LAYER(TbsPngLayerIDAT, TChunkIDAT)
TV_BS_PNG_LAYER(TbsPngLayertIME, TChunktIME)
TV_BS_PNG_LAYER(TbsPngLayertEXt, TChunktEXt)

#undef TV_BS_PNG_LAYER

class TbsPngLayerzTXt : public TbsPngLayertEXt {
 public:
  static constexpr const char* ClassChunkName = "zTXt";
  explicit TbsPngLayerzTXt(TPNGObject* AOwner) : TbsPngLayertEXt(AOwner) { SetName(ClassChunkName); }
  std::string GetChunkName() const override { return ClassChunkName; }
  TChunkClass ClassInfo() const override { return ChunkClassOf<TbsPngLayerzTXt>(); }
  bool LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) override;
  bool SaveToStream(TStream* Stream) override;
};

// A list of pointers it does not own.
class TbsPngPointerList : public TPNGPointerList {
 public:
  using TPNGPointerList::TPNGPointerList;
};

// The owning picture's routines the skin library uses; its picture has no canvas. Every chunk
// it makes, reads or copies is of the layer's classes.
class TbsPngImage : public TPNGObject {
 public:
  TbsPngImage();
  TChunkClass ChunkClassFor(const std::string& Name, TChunkClass Standard) const override;
  // Chunk 0 as the layer's header; null when the picture has none.
  TbsPngLayerIHDR* HeaderLayer() const;
  // The alpha row Y for colour types 4 and 6; null otherwise and without a header.
  Byte* AlphaRow(Integer Y) const;
};

// A layer class's chunk name is its class name after the "TbsPngLayer" prefix.
std::string ChunkNameOfLayerClass(const std::string& ClassName);

// The registered classes in registration order; empty before start-up and after shut-down.
const std::vector<TChunkClass>& RegisteredPngLayerClasses();
// Counted: only the first start-up registers, only the matching last shut-down frees.
void StartPngLayerRegistry();
void StopPngLayerRegistry();
