// What the processing component reaches of an attached image view (imaging/proc/zezudidprocview.h):
// the selection its operations keep to, the layer a picture copy goes back to, and the view
// states that its undo entries of the other kinds keep.
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieutilstext.h"
#include "imaging/proc/zezudidprocview.h"
#include "imaging/view/ievect.h"
#include "imaging/view/zezudidview.h"
#include "imaging/view/zezudidviewlayerfile.h"
#include "platform/system/Streams.h"

namespace {

bool SelectionOf(TIEView* View, TIEMask*& Mask, void*& Polygon, Integer& PolygonCount) {
  auto* ImageView = dynamic_cast<TZezudIdView*>(View);
  if (!ImageView) return false;
  Mask = ImageView->GetSelectionMask();
  Polygon = ImageView->GetPolySelPoints();
  PolygonCount = ImageView->GetPolySelCount();
  return ImageView->GetSelectionActive();
}

Integer CurrentLayerOf(TIEView* View) {
  auto* ImageView = dynamic_cast<TZezudIdView*>(View);
  return ImageView ? ImageView->GetLayersCurrent() : -1;
}

void RestoreLayerPicture(TIEView* View, Integer Index, TIEBitmap* Picture) {
  auto* ImageView = dynamic_cast<TZezudIdView*>(View);
  if (!ImageView) return;
  ImageView->SyncCurrentLayer();
  ImageView->GetLayer(IEClamp(Index, 0, ImageView->GetLayersCount() - 1))->Bitmap->Assign(Picture);
}

// One record per layer, first to last; with CurrentBitmap the current layer's carries its pixels.
void SaveLayerRecords(TZezudIdView* View, TStream* Stream, bool CurrentBitmap) {
  View->SyncCurrentLayer();
  for (Integer I = 0; I < View->GetLayersCount(); ++I)
    View->GetLayer(I)->SaveToStream(Stream, CurrentBitmap && I == View->GetLayersCurrent());
}

// Each record goes to the layer of its GUID; records of layers that are gone are skipped.
void LoadLayerRecords(TZezudIdView* View, TStream* Stream) {
  View->SyncCurrentLayer();
  const Int64 Size = Stream->GetSize();
  while (Stream->GetPosition() < Size) {
    const Int64 Start = Stream->GetPosition();
    Integer Length = 0;
    TGUID Guid{};
    // A record shorter than its own head would never move the position on.
    if (!TIELayer::ReadRecordHead(Stream, Length, Guid) || Length < Stream->GetPosition() - Start) break;
    for (Integer I = 0; I < View->GetLayersCount(); ++I) {
      TIELayer* Layer = View->GetLayer(I);
      if (!IECompareGUID(Layer->GUID, Guid)) continue;
      Stream->SetPosition(Start);
      Layer->LoadFromStream(Stream);
      break;
    }
    Stream->SetPosition(Start + Length);
  }
  View->Update();
}

bool SaveUndoState(TIEView* View, TIEUndoSource Source, TStream* Stream) {
  auto* ImageView = dynamic_cast<TZezudIdView*>(View);
  if (!ImageView) return false;
  auto* Vect = dynamic_cast<TZezudIdVect*>(View);
  switch (Source) {
    case ieuSelection:
      ImageView->SaveSelectionToStream(Stream);
      return true;
    case ieuObject:
      if (!Vect) return false;
      Vect->SaveToStreamIEV(Stream);
      return true;
    case ieuLayer:
    case ieuFullLayer:
      SaveLayerRecords(ImageView, Stream, Source == ieuFullLayer);
      return true;
    case ieuObjectsAndLayers:
      if (Vect)
        Vect->SaveToStreamAll(Stream, IELayersRaw);
      else
        ImageView->SaveLayersToStream(Stream, IELayersRaw);
      return true;
    default:
      return false;
  }
}

bool LoadUndoState(TIEView* View, TIEUndoSource Source, TStream* Stream) {
  auto* ImageView = dynamic_cast<TZezudIdView*>(View);
  if (!ImageView) return false;
  auto* Vect = dynamic_cast<TZezudIdVect*>(View);
  switch (Source) {
    case ieuSelection:
      // A picture that became smaller takes the selection back inside.
      ImageView->LoadSelectionFromStream(Stream, 1);
      return true;
    case ieuObject:
      if (!Vect) return false;
      Vect->LoadFromStreamIEV(Stream);
      Vect->Update();
      return true;
    case ieuLayer:
    case ieuFullLayer:
      LoadLayerRecords(ImageView, Stream);
      return true;
    case ieuObjectsAndLayers:
      if (Vect)
        Vect->LoadFromStreamAll(Stream);
      else
        ImageView->LoadLayersFromStream(Stream);
      ImageView->Update();
      return true;
    default:
      return false;
  }
}

}  // namespace

void ViewRegisterProcHooks() {
  IEProcViewProcs.GetSelection = SelectionOf;
  IEProcViewProcs.GetLayersCurrent = CurrentLayerOf;
  IEProcViewProcs.RestoreLayerPicture = RestoreLayerPicture;
  IEProcViewProcs.SaveUndoState = SaveUndoState;
  IEProcViewProcs.LoadUndoState = LoadUndoState;
}
