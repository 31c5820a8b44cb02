#pragma once
// Widths of captions as the skinned controls draw them, measured with the platform's text
// metrics: the windows lay their controls out from what their captions need in the fonts they
// draw them with, which are not the fonts the original layouts were drawn for.
#include <string>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Canvas.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/controls/bsSkinCtrlsPictures.h"

// A (flat) check box writes its caption from here on, right of its box, and keeps its last two
// pixels clear.
constexpr Integer CheckTextLeft = 22;
constexpr Integer CheckTextEnd = 2;
// Room round a caption: a glyph's overhang past its advance, and a button's frame and margins.
constexpr Integer CaptionSlack = 2;
constexpr Integer ButtonTextRoom = 16;
// A flat tool button's caption keeps this much air on its two sides together.
constexpr Integer ToolTextRoom = 8;

class TCaptionMeter {
 public:
  TCaptionMeter() { FBitmap.SetSize(1, 1); }
  Integer Text(TFont* Font, const std::string& Text) {
    TCanvas* C = FBitmap.GetCanvas();
    C->SetFont(Font);
    return C->TextWidth(Text);
  }
  Integer Of(TbsSkinCheckRadioBox* Box) {
    return CheckTextLeft + Text(Box->GetDefaultFont(), Box->GetCaption()) + CaptionSlack + CheckTextEnd;
  }
  Integer Of(TbsSkinButton* Button) {
    return Text(Button->GetDefaultFont(), Button->GetCaption()) + ButtonTextRoom;
  }
  Integer Of(TbsSkinSpeedButton* Button) {
    return Text(Button->GetDefaultFont(), Button->GetCaption()) + ToolTextRoom;
  }
  // A label bound to a part writes in the part's font, which its default font need not be.
  Integer Of(TbsSkinStdLabel* Label, const std::string& Caption) {
    Label->LoadSkinPart();
    TCanvas* C = FBitmap.GetCanvas();
    if (Label->PartIndex == -1) {
      C->SetFont(Label->GetUseSkinFont() ? Label->GetDefaultFont() : Label->GetFont());
    } else {
      C->SetFont(Label->GetFont());
      if (Label->GetUseSkinFont())
        AssignPartFont(C->GetFont(), Label->FontName, Label->FontHeight, Label->FontStyle);
    }
    return C->TextWidth(Caption) + CaptionSlack;
  }
  Integer Of(TbsSkinStdLabel* Label) { return Of(Label, Label->GetCaption()); }

 private:
  TBitmap FBitmap;
};
