// What the window layer's edges and controls, the prefix underline, the path's drawing and the
// clips do on a recording DC: each is recorded, and the recording played back is the picture the
// same calls draw directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/frames/FrameControls.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/path/PathBracket.h"
#include "platform/gdi/text/Text.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace recorded_drawing {
namespace {

constexpr Integer Side = 40;

// A recording DC whose frame is Side pixels of the 96-dpi reference device, played at that size.
HDC NewRecording() {
  const RECT Frame{0, 0, (Side * 2540 + 48) / 96, (Side * 2540 + 48) / 96};
  return CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
}

// The pixels where the two canvases differ.
Integer Differing(const TTestCanvas& A, const TTestCanvas& B) {
  Integer N = 0;
  for (Integer Y = 0; Y < Side; ++Y)
    for (Integer X = 0; X < Side; ++X) N += A.At(X, Y) != B.At(X, Y);
  return N;
}

// The record types of a recording, header and end left out.
std::vector<DWORD> RecordTypes(HENHMETAFILE M) {
  std::vector<Byte> Bytes(GetEnhMetaFileBits(M, 0, nullptr));
  GetEnhMetaFileBits(M, static_cast<UINT>(Bytes.size()), Bytes.data());
  std::vector<DWORD> Types;
  for (std::size_t At = 0; At + 8 <= Bytes.size();) {
    DWORD Head[2];
    std::memcpy(Head, Bytes.data() + At, sizeof(Head));
    if (Head[0] != EMR_HEADER && Head[0] != EMR_EOF) Types.push_back(Head[0]);
    if (Head[1] < 8) break;
    At += Head[1];
  }
  return Types;
}

struct TDrawing {
  const char* Name;
  std::function<void(HDC)> Draw;
};

void FillWithBrush(HDC DC, COLORREF Color) {
  HBRUSH Brush = CreateSolidBrush(Color);
  const RECT All{0, 0, Side, Side};
  FillRect(DC, &All, Brush);
  DeleteObject(Brush);
}

const TDrawing Drawings[] = {
    {"a raised edge with its middle",
     [](HDC DC) {
       RECT R{3, 4, 30, 20};
       DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_MIDDLE);
     }},
    {"a sunken soft edge on two sides",
     [](HDC DC) {
       RECT R{5, 5, 35, 35};
       DrawEdge(DC, &R, EDGE_SUNKEN, BF_TOPLEFT | BF_SOFT);
     }},
    {"a raised edge under a world transform that scales",
     [](HDC DC) {
       SetGraphicsMode(DC, GM_ADVANCED);
       const XFORM Twice{2, 0, 0, 2, 1, 3};
       SetWorldTransform(DC, &Twice);
       RECT R{2, 2, 16, 14};
       DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_MIDDLE);
     }},
    {"a pushed button",
     [](HDC DC) {
       RECT R{2, 2, 38, 20};
       DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
     }},
    {"a checked check box",
     [](HDC DC) {
       RECT R{4, 4, 20, 20};
       DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
     }},
    {"a checked radio button",
     [](HDC DC) {
       RECT R{4, 4, 20, 20};
       DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
     }},
    {"an inactive scroll arrow",
     [](HDC DC) {
       RECT R{6, 6, 24, 24};
       DrawFrameControl(DC, &R, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
     }},
    {"a caption's close button",
     [](HDC DC) {
       RECT R{3, 3, 21, 19};
       DrawFrameControl(DC, &R, DFC_CAPTION, DFCS_CAPTIONCLOSE);
     }},
    {"a menu's check mark",
     [](HDC DC) {
       RECT R{0, 0, 16, 16};
       DrawFrameControl(DC, &R, DFC_MENU, DFCS_MENUCHECK);
     }},
    {"a size grip",
     [](HDC DC) {
       RECT R{10, 10, 38, 38};
       DrawFrameControl(DC, &R, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
     }},
    {"text with a prefix underline",
     [](HDC DC) {
       SetBkMode(DC, TRANSPARENT);
       SetTextColor(DC, RGB(200, 0, 0));
       RECT R{2, 2, Side, Side};
       DrawTextA(DC, "&File", -1, &R, DT_LEFT | DT_TOP | DT_SINGLELINE);
     }},
    {"a focus frame over a fill",
     [](HDC DC) {
       FillWithBrush(DC, RGB(0, 128, 0));
       RECT R{3, 5, 33, 28};
       DrawFocusRect(DC, &R);
     }},
    {"a focus frame under a moved origin, drawn twice over the first",
     [](HDC DC) {
       FillWithBrush(DC, RGB(200, 200, 0));
       SetViewportOrgEx(DC, 3, 2, nullptr);
       RECT R{0, 0, 21, 17};
       DrawFocusRect(DC, &R);
       RECT Inner{2, 2, 30, 30};
       DrawFocusRect(DC, &Inner);
     }},
    {"a widened path filled",
     [](HDC DC) {
       HPEN Pen = CreatePen(PS_SOLID, 5, 0);
       SelectObject(DC, Pen);
       SelectObject(DC, GetStockObject(BLACK_BRUSH));
       BeginPath(DC);
       MoveToEx(DC, 5, 30, nullptr);
       LineTo(DC, 20, 6);
       LineTo(DC, 34, 30);
       EndPath(DC);
       WidenPath(DC);
       FillPath(DC);
       SelectObject(DC, GetStockObject(BLACK_PEN));
       DeleteObject(Pen);
     }},
    {"a path stroked and filled",
     [](HDC DC) {
       HPEN Pen = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
       SelectObject(DC, Pen);
       SelectObject(DC, GetStockObject(GRAY_BRUSH));
       BeginPath(DC);
       Ellipse(DC, 4, 4, 36, 30);
       EndPath(DC);
       StrokeAndFillPath(DC);
       SelectObject(DC, GetStockObject(BLACK_PEN));
       DeleteObject(Pen);
     }},
    {"a fill through a region clip with a hole",
     [](HDC DC) {
       HRGN Hole = CreateRectRgn(10, 10, 30, 25);
       IntersectClipRect(DC, 2, 2, 38, 38);
       ExtSelectClipRgn(DC, Hole, RGN_DIFF);
       DeleteObject(Hole);
       FillWithBrush(DC, RGB(0, 128, 0));
     }},
    {"a fill through a path's area",
     [](HDC DC) {
       BeginPath(DC);
       Ellipse(DC, 6, 2, 34, 38);
       EndPath(DC);
       SelectClipPath(DC, RGN_COPY);
       FillWithBrush(DC, RGB(0, 0, 160));
       SelectClipRgn(DC, nullptr);
       RECT Corner{0, 0, 8, 8};
       FillRect(DC, &Corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
     }},
    {"a metafile that clips to the whole picture, played inside the target's clip",
     [](HDC DC) {
       HDC Inner = NewRecording();
       HRGN Whole = CreateRectRgn(0, 0, Side, Side);
       SelectClipRgn(Inner, Whole);
       DeleteObject(Whole);
       FillWithBrush(Inner, RGB(160, 0, 0));
       HENHMETAFILE M = CloseEnhMetaFile(Inner);
       IntersectClipRect(DC, 10, 12, 30, 26);
       const RECT Dest{0, 0, Side, Side};
       PlayEnhMetaFile(DC, M, &Dest);
       DeleteEnhMetaFile(M);
     }},
};

TEST(RecordedDrawing, PlaysBackAsDrawnDirectly) {
  for (const TDrawing& D : Drawings) {
    SCOPED_TRACE(D.Name);
    TTestCanvas Direct(Side, Side), Played(Side, Side);
    D.Draw(Direct.DC);
    HDC Rec = NewRecording();
    ASSERT_NE(Rec, nullptr);
    D.Draw(Rec);
    HENHMETAFILE M = CloseEnhMetaFile(Rec);
    ASSERT_NE(M, nullptr);
    const RECT Dest{0, 0, Side, Side};
    EXPECT_TRUE(PlayEnhMetaFile(Played.DC, M, &Dest));
    DeleteEnhMetaFile(M);
    EXPECT_EQ(Differing(Direct, Played), 0) << "direct:" << Direct.Picture() << "played:" << Played.Picture();
  }
}

// A clip set from a region or a path is written as the record of its call when the call passes,
// ahead of the state records the next drawing needs; a call refused writes none.
TEST(RecordedDrawing, ClipsAreRecordedAsTheCallsPass) {
  struct TClipCall {
    std::function<void(HDC)> Call;
    DWORD Record;  // 0: none
  };
  const TClipCall Calls[] = {
      {[](HDC DC) {
         HRGN Rgn = CreateRectRgn(4, 4, 20, 20);
         ExtSelectClipRgn(DC, Rgn, RGN_XOR);
         DeleteObject(Rgn);
       },
       EMR_EXTSELECTCLIPRGN},
      {[](HDC DC) { SelectClipRgn(DC, nullptr); }, EMR_EXTSELECTCLIPRGN},
      {[](HDC DC) {
         BeginPath(DC);
         Rectangle(DC, 4, 4, 20, 20);
         EndPath(DC);
         SelectClipPath(DC, RGN_AND);
       },
       EMR_SELECTCLIPPATH},
      {[](HDC DC) { ExtSelectClipRgn(DC, nullptr, RGN_AND); }, 0},
      {[](HDC DC) { SelectClipPath(DC, RGN_AND); }, 0},  // no path
  };
  for (std::size_t I = 0; I < std::size(Calls); ++I) {
    SCOPED_TRACE(I);
    HDC Rec = NewRecording();
    ASSERT_NE(Rec, nullptr);
    Calls[I].Call(Rec);
    SetBkMode(Rec, TRANSPARENT);
    Rectangle(Rec, 0, 0, 10, 10);
    HENHMETAFILE M = CloseEnhMetaFile(Rec);
    ASSERT_NE(M, nullptr);
    const std::vector<DWORD> Types = RecordTypes(M);
    DeleteEnhMetaFile(M);
    const auto Mode = std::find(Types.begin(), Types.end(), EMR_SETBKMODE);
    ASSERT_NE(Mode, Types.end());
    for (const DWORD Clip : {EMR_EXTSELECTCLIPRGN, EMR_SELECTCLIPPATH}) {
      const auto At = std::find(Types.begin(), Types.end(), Clip);
      if (Clip != Calls[I].Record)
        EXPECT_EQ(At, Types.end()) << Clip;
      else
        EXPECT_LT(At, Mode) << Clip;
    }
  }
}

// The focus frame is no figure of a path: inside a bracket it neither paints nor joins the path.
TEST(RecordedDrawing, AFocusFrameInsideAPathBracketDoesNothing) {
  Integer Points[2];
  for (const bool Focus : {false, true}) {
    TTestCanvas C(Side, Side);
    BeginPath(C.DC);
    Rectangle(C.DC, 4, 4, 20, 20);
    RECT R{1, 1, 36, 36};
    if (Focus) {
      EXPECT_TRUE(DrawFocusRect(C.DC, &R));
    }
    EndPath(C.DC);
    Points[Focus] = GetPath(C.DC, nullptr, nullptr, 0);
    TTestCanvas Blank(Side, Side);
    EXPECT_EQ(Differing(C, Blank), 0) << C.Picture();
  }
  EXPECT_EQ(Points[1], Points[0]);
}

}  // namespace
}  // namespace recorded_drawing
