#pragma once
// What both in-memory skins use: one definition, so that a source using both namespaces (as a
// batch of them does) sees one Fill and one PartOf rather than two equal ones.
#include <string>

#include "platform/classes/Bitmap.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataControls.h"

namespace SyntheticCommon {

inline void Fill(TBitmap* B, const TRect& R, TColor Color) {
  B->GetCanvas()->GetBrush()->SetStyle(bsSolid);
  B->GetCanvas()->GetBrush()->SetColor(Color);
  B->GetCanvas()->FillRect(R);
}

// The record of a part of the skin, by name.
template <class TRecord = TbsDataSkinCheckRadioControl>
TRecord* PartOf(TbsSkinData* D, const std::string& Name) {
  const Integer I = D->FindControlPart(Name);
  return I < 0 ? nullptr : dynamic_cast<TRecord*>(D->SkinControls[static_cast<std::size_t>(I)].get());
}

}  // namespace SyntheticCommon
