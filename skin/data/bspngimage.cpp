#include "skin/data/bspngimage.h"

namespace {

struct TRegistry {
  std::vector<TChunkClass> Classes;
  int StartCount = 0;
};

TRegistry& Registry() {
  static TRegistry R;
  return R;
}

// The layer's chunk classes in registration order.
const std::vector<TChunkClass>& LayerClasses() {
  static const std::vector<TChunkClass> Classes{
      ChunkClassOf<TbsPngLayerIEND>(), ChunkClassOf<TbsPngLayerIHDR>(), ChunkClassOf<TbsPngLayerIDAT>(),
      ChunkClassOf<TbsPngLayerPLTE>(), ChunkClassOf<TbsPngLayergAMA>(), ChunkClassOf<TbsPngLayertRNS>(),
      ChunkClassOf<TbsPngLayerpHYs>(), ChunkClassOf<TbsPngLayertIME>(), ChunkClassOf<TbsPngLayertEXt>(),
      ChunkClassOf<TbsPngLayerzTXt>()};
  return Classes;
}

}  // namespace

bool TbsPngLayerzTXt::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  if (!TbsPngLayertEXt::LoadFromStream(Stream, Name, Size)) return false;
  DecodeCompressedText();
  return true;
}

bool TbsPngLayerzTXt::SaveToStream(TStream* Stream) {
  try {
    return WriteCompressedText(Stream);
  } catch (const Exception&) {
    return false;
  }
}

TbsPngImage::TbsPngImage() {
  ImageCanvas.reset();
}

TChunkClass TbsPngImage::ChunkClassFor(const std::string& Name, TChunkClass) const {
  // By name among the layer's own classes; the registry is not needed for this.
  for (TChunkClass Class : LayerClasses())
    if (Name == Class->Name) return Class;
  return ChunkClassOf<TbsPngLayer>();
}

TbsPngLayerIHDR* TbsPngImage::HeaderLayer() const {
  return ChunkList->GetCount() > 0 ? dynamic_cast<TbsPngLayerIHDR*>(ChunkList->Item(0)) : nullptr;
}

Byte* TbsPngImage::AlphaRow(Integer Y) const {
  TbsPngLayerIHDR* Header = HeaderLayer();
  if (Header == nullptr || (Header->ColorType != 4 && Header->ColorType != 6)) return nullptr;
  return Header->AlphaRow(Y);
}

std::string ChunkNameOfLayerClass(const std::string& ClassName) {
  constexpr std::size_t PrefixLength = 11;  // "TbsPngLayer"
  return ClassName.size() > PrefixLength ? ClassName.substr(PrefixLength) : std::string();
}

const std::vector<TChunkClass>& RegisteredPngLayerClasses() {
  return Registry().Classes;
}

void StartPngLayerRegistry() {
  TRegistry& R = Registry();
  if (R.StartCount++ != 0) return;
  R.Classes = LayerClasses();
}

void StopPngLayerRegistry() {
  TRegistry& R = Registry();
  if (R.StartCount == 0 || --R.StartCount != 0) return;
  R.Classes.clear();
  R.Classes.shrink_to_fit();
}
