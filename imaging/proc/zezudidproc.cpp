// TZezudIdProc: construction, attachment to pictures, views and image controls, properties
// and the frame every operation runs in.
#include "imaging/proc/zezudidproc.h"

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/proc/zezudidprocundoentry.h"
#include "imaging/proc/zezudidprocview.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Graphic.h"
#include "platform/classes/GraphicsObjects.h"

// The current format is the row index, so the rows must stay in the order of the TIEPixelFormat
// values. Within a row the candidates stand in order of preference.
const std::array<std::array<TIEPixelFormat, 7>, IEPixelFormatCount> IEFormatFallbackTable = {{
    {ieNull, ieNull, ieNull, ieNull, ieNull, ieNull, ieNull},
    {ie8g, ie16g, ie32f, ie24RGB, ieNull, ieNull, ieNull},
    {ie24RGB, ieCMYK, ieRGB48, ieCIELab, ieNull, ieNull, ieNull},
    {ie16g, ie32f, ie24RGB, ieCMYK, ieRGB48, ieNull, ieNull},
    {ie32f, ie8g, ieRGB48, ie24RGB, ieCMYK, ieNull, ieNull},
    {ieCMYK, ieCIELab, ieRGB48, ie8p, ie16g, ie8g, ieNull},
    {ie16g, ie8g, ie24RGB, ieRGB48, ieCIELab, ieNull, ieNull},
    {ie24RGB, ieRGB48, ieCIELab, ie8g, ieNull, ieNull, ieNull},
    {ie24RGB, ieCMYK, ieCIELab, ie16g, ieNull, ieNull, ieNull},
    {ie24RGB, ieCMYK, ieRGB48, ie8g, ieNull, ieNull, ieNull},
    {ie24RGB, ieCMYK, ieRGB48, ie8g, ieNull, ieNull, ieNull},
}};

TZezudIdProc::TZezudIdProc(TComponent* Owner)
    : TComponent(Owner),
      FAutoUndo(Owner != nullptr),
      FPreviewFont(std::make_unique<TFont>()),
      FOwnIEBitmap(std::make_unique<TIEBitmap>()),
      FIPDialogParams(std::make_unique<TIPDialogParams>()),
      FUndo(std::make_unique<TIEUndoList>()),
      FRedo(std::make_unique<TIEUndoList>()) {
  // While FOwnIEBitmap is set, FIEBitmap points to it; the attachment methods below keep the two
  // in step.
  FIEBitmap = FOwnIEBitmap.get();
}

TZezudIdProc::~TZezudIdProc() {
  // The view's callback is bound to this object, so it must be removed before the members go.
  DetachFromView();
  ClearAllUndo();
  ClearAllRedo();
}

// A null Bitmap gives a component without a picture, on which PrepareBitmap answers false.
std::unique_ptr<TZezudIdProc> TZezudIdProc::CreateFromBitmap(TIEBitmap* Bitmap) {
  auto Proc = std::make_unique<TZezudIdProc>(nullptr);
  Proc->SetAutoUndo(false);
  Proc->SetAttachedIEBitmap(Bitmap);
  return Proc;
}

// ---- Attachment --------------------------------------------------------------------------

void TZezudIdProc::DetachFromView() {
  // Clearing the handle makes a second call harmless. FAttachedZezudId is left as it is, for the
  // caller to replace or clear.
  if (FAttachedZezudId && FViewCallback) FAttachedZezudId->RemoveBitmapChangeEvent(FViewCallback);
  FViewCallback = nullptr;
}

// The assignment destroys any earlier owned picture, so FIEBitmap is repointed at once and
// pointers obtained from GetIEBitmap go stale.
void TZezudIdProc::TakeOwnedPicture() {
  FOwnIEBitmap = std::make_unique<TIEBitmap>();
  FIEBitmap = FOwnIEBitmap.get();
}

void TZezudIdProc::ReleaseOwnedPicture() {
  // Only a pointer to our own picture is cleared; a picture belonging to a view or a caller stays
  // in use.
  if (FIEBitmap == FOwnIEBitmap.get()) FIEBitmap = nullptr;
  FOwnIEBitmap.reset();
}

// A caller may have drawn on the platform bitmap since: wrap it again so its rows are seen.
void TZezudIdProc::RewrapAttachedBitmap() {
  if (FAttachedBitmap && FIEBitmap) FIEBitmap->EncapsulateTBitmap(FAttachedBitmap, false);
}

void TZezudIdProc::SetAttachedZezudId(TIEView* View) {
  DetachFromView();
  FAttachedZezudId = View;
  if (!View) {
    // The old picture was the view's (or our wrapper of its bitmap): start afresh.
    FAttachedBitmap = nullptr;
    TakeOwnedPicture();
    return;
  }
  // A view with a TIEBitmap shares it directly and FAttachedBitmap stays null. Otherwise its
  // platform bitmap is wrapped in a new picture of ours. NotifyAttachedChange later tells the two
  // cases apart by FAttachedBitmap.
  if (TIEBitmap* ViewPicture = View->GetIEBitmap()) {
    ReleaseOwnedPicture();
    FIEBitmap = ViewPicture;
    FAttachedBitmap = nullptr;
  } else {
    TakeOwnedPicture();
    FAttachedBitmap = View->GetTBitmap();
    FIEBitmap->EncapsulateTBitmap(FAttachedBitmap, true);
  }
  View->FreeNotification(this);
  FAttachedTImage = nullptr;
  FViewCallback = View->AddBitmapChangeEvent(TIEBitmapChangeEvent(this, &TZezudIdProc::NotifyAttachedChange));
}

void TZezudIdProc::NotifyAttachedChange(TObject* /*Sender*/, bool Destroying) {
  // UseBitmap may have dropped the view already; then there is nothing to follow.
  if (!FAttachedZezudId) return;
  if (Destroying) {
    // The view's picture goes with it; keep a picture of our own to work on.
    FViewCallback = nullptr;
    FAttachedZezudId = nullptr;
    FAttachedBitmap = nullptr;
    if (!FOwnIEBitmap) TakeOwnedPicture();
    return;
  }
  // The view has changed bitmaps: either take its new TIEBitmap, or wrap its new platform bitmap
  // in the picture we already own.
  if (!FAttachedBitmap) {
    FIEBitmap = FAttachedZezudId->GetIEBitmap();
  } else if (FOwnIEBitmap) {
    FAttachedBitmap = FAttachedZezudId->GetTBitmap();
    FIEBitmap->EncapsulateTBitmap(FAttachedBitmap, true);
  }
}

void TZezudIdProc::SetAttachedTImage(TImage* Image) {
  DetachFromView();
  FAttachedTImage = Image;
  if (Image) {
    // After working on a view's or a caller's picture we own none, and the image's bitmap must be
    // wrapped in our own rather than in theirs.
    if (!FOwnIEBitmap) TakeOwnedPicture();
    FAttachedBitmap = Image->GetPicture()->GetBitmap();
    FIEBitmap->EncapsulateTBitmap(FAttachedBitmap, true);
    Image->FreeNotification(this);
    FAttachedZezudId = nullptr;
  } else {
    // The image's bitmap is no longer ours to reach.
    FAttachedBitmap = nullptr;
    if (FOwnIEBitmap)
      TakeOwnedPicture();
    else if (FIEBitmap)
      FIEBitmap->FreeImage(true);
  }
}

void TZezudIdProc::SetAttachedIEBitmap(TIEBitmap* Bitmap) {
  if (!Bitmap && (FAttachedZezudId || FAttachedTImage)) return;
  // Must come before UseBitmap, which clears FAttachedZezudId; after that the callback could no
  // longer be removed from the view.
  DetachFromView();
  UseBitmap(Bitmap);
}

void TZezudIdProc::UseBitmap(TIEBitmap* Bitmap) {
  FAttachedBitmap = nullptr;
  ReleaseOwnedPicture();
  FIEBitmap = Bitmap;
  // A null Bitmap leaves the links to the controls alone.
  if (Bitmap) {
    FAttachedZezudId = nullptr;
    FAttachedTImage = nullptr;
  }
}

void TZezudIdProc::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FAttachedZezudId) {
    // Drops the callback first, then shares the clearing of the view's fields with the view's own
    // Destroying call.
    DetachFromView();
    NotifyAttachedChange(AComponent, true);
  } else if (AComponent == FAttachedTImage) {
    FAttachedTImage = nullptr;
    // Our wrapper must not reach the image's bitmap once the image is gone.
    FAttachedBitmap = nullptr;
    if (FOwnIEBitmap) TakeOwnedPicture();
  }
}

// ---- Properties --------------------------------------------------------------------------

TColor TZezudIdProc::GetBackground() const {
  return FAttachedZezudId ? FAttachedZezudId->GetBackground() : FBackground;
}

void TZezudIdProc::SetBackground(TColor Value) {
  // While a view is attached FBackground is neither read nor written, so its earlier value shows
  // again after detaching.
  if (FAttachedZezudId)
    FAttachedZezudId->SetBackground(Value);
  else
    FBackground = Value;
}

void TZezudIdProc::SetPreviewFont(TFont* Font) {
  FPreviewFont->Assign(Font);
}

// ---- The operation frame -----------------------------------------------------------------

bool TZezudIdProc::PrepareBitmap(TIEPixelFormatSet Allowed) {
  if (!FIEBitmap) return false;
  // Goes first so that the format tested is that of the platform bitmap as it stands now.
  RewrapAttachedBitmap();
  return MakeConsistentBitmap(Allowed);
}

// Needs a working picture, which PrepareBitmap has checked. The conversion changes that picture in
// place, not a copy.
bool TZezudIdProc::MakeConsistentBitmap(TIEPixelFormatSet Allowed) {
  if (Allowed.IsEmpty()) return true;
  const TIEPixelFormat Current = FIEBitmap->GetPixelFormat();
  if (Allowed.Contains(Current)) return true;
  if (!FAutoConvertFormat) return false;
  // With only ie24RGB allowed, the table's second row passes over ie8g, ie16g and ie32f and
  // converts to its fourth entry.
  for (TIEPixelFormat Candidate : IEFormatFallbackTable[Current]) {
    if (!Allowed.Contains(Candidate)) {
      if (Candidate == ieNull) break;
      continue;
    }
    FIEBitmap->SetPixelFormat(Candidate);
    return true;
  }
  // No listed fallback is allowed, so the allowed format with the highest value is taken. The
  // counter is an Integer so that it can step below ieNull and end the loop.
  for (Integer Format = ie32RGB; Format >= ieNull; --Format)
    if (Allowed.Contains(static_cast<TIEPixelFormat>(Format))) {
      FIEBitmap->SetPixelFormat(static_cast<TIEPixelFormat>(Format));
      return true;
    }
  return true;
}

bool TZezudIdProc::GetSelectionInfo(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, void*& Polygon,
                                    Integer& PolygonCount, TIEMask*& Mask) {
  RewrapAttachedBitmap();
  // All outputs get their whole-picture values before the first return, so callers may use them
  // even when the answer is false.
  X1 = Y1 = 0;
  X2 = FIEBitmap ? FIEBitmap->GetWidth() : 0;
  Y2 = FIEBitmap ? FIEBitmap->GetHeight() : 0;
  Polygon = nullptr;
  PolygonCount = 0;
  Mask = nullptr;
  if (!FAttachedZezudId || !IEProcViewProcs.GetSelection) return false;
  void* Points = nullptr;
  Integer Count = 0;
  // The mask is handed out even without a selection.
  if (!IEProcViewProcs.GetSelection(FAttachedZezudId, Mask, Points, Count)) return false;
  // Mask bounds are inclusive and the results exclusive: columns 10 to 19 give X1 = 10 and X2 =
  // 20. With a missing or empty mask the answer is still true, but the box stays the whole picture
  // and Polygon null.
  if (Mask && !Mask->IsEmpty()) {
    X1 = Mask->GetX1();
    Y1 = Mask->GetY1();
    X2 = Mask->GetX2() + 1;
    Y2 = Mask->GetY2() + 1;
    Polygon = Points;
    PolygonCount = Count;
  }
  return true;
}

bool TZezudIdProc::BeginImageProcessing(TIEPixelFormatSet Allowed, Integer& X1, Integer& Y1, Integer& X2,
                                        Integer& Y2, TIEBitmap*& Work, const std::string& Caption,
                                        TIEMask*& Mask) {
  // Saved before PrepareBitmap, which may convert the pixel format; any later and the entry could
  // hold only the converted picture.
  if (FAutoUndo) SaveUndoCaptioned(Caption, ieuImage);
  if (!PrepareBitmap(Allowed)) return false;
  void* Polygon = nullptr;
  Integer PolygonCount = 0;
  GetSelectionInfo(X1, Y1, X2, Y2, Polygon, PolygonCount, Mask);
  if (!Mask || Mask->IsEmpty()) {
    Work = FIEBitmap;
    return true;
  }
  const Integer BoxX = Mask->GetX1(), BoxY = Mask->GetY1();
  const Integer Width = Mask->GetX2() - BoxX + 1, Height = Mask->GetY2() - BoxY + 1;
  // The caller holds this bitmap until it passes it to EndImageProcessing, so each successful
  // start must reach that call.
  Work = new TIEBitmap(Width, Height, FIEBitmap->GetPixelFormat());
  FIEBitmap->CopyRectTo(Work, BoxX, BoxY, 0, 0, Width, Height);
  if (FIEBitmap->HasAlphaChannel())
    FIEBitmap->GetAlphaChannel()->CopyRectTo(Work->GetAlphaChannel(), BoxX, BoxY, 0, 0, Width, Height);
  // The box now counts from Work's own corner: a selection 30 wide and 40 high gives 0, 0, 30, 40
  // wherever it lies. Mask keeps the coordinates of the whole picture.
  X1 = Y1 = 0;
  X2 = Width;
  Y2 = Height;
  return true;
}

void TZezudIdProc::EndImageProcessing(TIEBitmap* Work, TIEMask* Mask) {
  // This comparison decides whether Work is copied back and deleted, so the working picture must
  // not be exchanged between the start and end of an operation.
  if (Work != FIEBitmap) {
    std::unique_ptr<TIEBitmap> Owned(Work);
    Mask->CopyIEBitmap(FIEBitmap, Work, false, true, false);
    if (Work->HasAlphaChannel() && !Work->GetAlphaChannel()->GetFull()) {
      Mask->CopyIEBitmapAlpha(FIEBitmap, Work, false, true);
      // The picture's alpha has just received values from a channel not marked full, so its own
      // mark must go too.
      FIEBitmap->GetAlphaChannel()->SetFull(false);
    }
  }
  Refresh();
}

void TZezudIdProc::Refresh() {
  // A picture that wraps a platform bitmap loses its alpha channel here, so transparency made by
  // an operation does not outlast this call.
  if (FAttachedBitmap && FIEBitmap) FIEBitmap->RemoveAlphaChannel(false, 0);
  // The view takes precedence: a platform bitmap reached through a view is not marked as modified
  // here.
  if (FAttachedZezudId) {
    FAttachedZezudId->Update();
    FAttachedZezudId->ImageChange();
  } else if (FAttachedBitmap) {
    FAttachedBitmap->SetModified(true);
  }
}

void TZezudIdProc::DoFinishWork() {
  if (FOnProgress) FOnProgress(this, 100);
  if (FOnFinishWork) FOnFinishWork(this);
}
