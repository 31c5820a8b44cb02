// PNM writing: "P4", "P5" or "P6" with 8 or 16-bit samples, chosen by the picture's pixel format
// and the parameters' bits per sample and samples per pixel.
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieconvertcolorrow.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iepnm.h"
#include "imaging/formats/iewritework.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/StringList.h"

namespace {

// Picks one output form from the pixel format and the parameters, brings the picture to the pixel
// format that form reads, then writes a text header and one encoded row after another. The form is
// chosen once and handed to SourceFormat, Header and EncodeRow, so a new form needs a matching
// case in them. Refusal and cancelling both travel through the abort flag in Progress, which is
// tested before every row.
enum class TPnmOut { None, Bits, Grey8, Rgb24As48, Rgb48, Rgb24 };

// The order of the tests decides. An ie1g picture is written as bits whatever the parameters say,
// and an ieRGB48 picture with 8 bits and 3 samples keeps its 16-bit samples because its own test
// comes before the last one. The 16-bit test for ie24RGB must also precede the last one, which
// would take that format as plain 8-bit.
TPnmOut ChooseForm(TIEPixelFormat Format, const TIOParamsVals& P) {
  if ((P.BitsPerSample == 1 && P.SamplesPerPixel == 1) || Format == ie1g) return TPnmOut::Bits;
  if (P.BitsPerSample == 8 && P.SamplesPerPixel == 1) return TPnmOut::Grey8;
  if (P.BitsPerSample == 16 && P.SamplesPerPixel == 3 && Format == ie24RGB) return TPnmOut::Rgb24As48;
  if (Format == ieRGB48) return TPnmOut::Rgb48;
  if ((P.BitsPerSample == 8 && P.SamplesPerPixel == 3) || Format == ie24RGB) return TPnmOut::Rgb24;
  return TPnmOut::None;
}

// The pixel format the rows are taken from for each form.
TIEPixelFormat SourceFormat(TPnmOut Form) {
  switch (Form) {
    case TPnmOut::Bits:
      return ie1g;
    case TPnmOut::Rgb48:
      return ieRGB48;
    default:
      return ie24RGB;
  }
}

std::string Header(TPnmOut Form, TIEBitmap* Bitmap, TStringList& Comments) {
  // A 2 by 3 grey picture without comments gives "P5 2 3 255" and a line feed. P4 has no maximum
  // sample value, and the samples start right after that line feed.
  std::string Text = Form == TPnmOut::Bits ? "P4 " : Form == TPnmOut::Grey8 ? "P5 " : "P6 ";
  for (Integer I = 0; I < Comments.GetCount(); ++I) Text += "\n# " + Comments.GetStrings(I) + "\n";
  Text += std::to_string(Bitmap->GetWidth()) + " " + std::to_string(Bitmap->GetHeight());
  if (Form == TPnmOut::Grey8 || Form == TPnmOut::Rgb24) Text += " 255";
  if (Form == TPnmOut::Rgb24As48 || Form == TPnmOut::Rgb48) Text += " 65535";
  return Text + "\n";
}

void PutBigEndian16(Byte* Dest, Word Value) {
  Dest[0] = static_cast<Byte>(Value >> 8);
  Dest[1] = static_cast<Byte>(Value & 0xFF);
}

// One file row of Width pixels from a picture row in SourceFormat(Form); returns its length.
Integer EncodeRow(TPnmOut Form, void* Row, Integer Width, Byte* Out, TIOParamsVals& IOParams) {
  switch (Form) {
    case TPnmOut::Bits: {
      const Integer Bytes = (Width + 7) / 8;
      const Byte* In = static_cast<const Byte*>(Row);
      // P4 stores black as 1, so the bits are inverted. The unused bits of the last byte flip too:
      // a width of 10 takes 2 bytes and leaves 6 of them.
      for (Integer I = 0; I < Bytes; ++I) Out[I] = static_cast<Byte>(~In[I]);
      return Bytes;
    }
    case TPnmOut::Grey8:
      IEConvertColorRow(Row, iecBGR, Out, iecGray, Width, &IOParams);
      return Width;
    case TPnmOut::Rgb24As48: {
      const auto* In = static_cast<const TIERGBTriple*>(Row);
      for (Integer X = 0; X < Width; ++X) {
        // Multiplying by 257 repeats the byte in both halves, so the 16-bit range is filled
        // exactly: 255 gives 65535 and 128 gives 32896, or 0x8080.
        PutBigEndian16(Out + 6 * X, static_cast<Word>(In[X].rgbtRed * 257));
        PutBigEndian16(Out + 6 * X + 2, static_cast<Word>(In[X].rgbtGreen * 257));
        PutBigEndian16(Out + 6 * X + 4, static_cast<Word>(In[X].rgbtBlue * 257));
      }
      return Width * 6;
    }
    case TPnmOut::Rgb48: {
      const auto* In = static_cast<const TIERGB48Pixel*>(Row);
      for (Integer X = 0; X < Width; ++X) {
        PutBigEndian16(Out + 6 * X, In[X].r);
        PutBigEndian16(Out + 6 * X + 2, In[X].g);
        PutBigEndian16(Out + 6 * X + 4, In[X].b);
      }
      return Width * 6;
    }
    default: {
      const auto* In = static_cast<const TIERGBTriple*>(Row);
      for (Integer X = 0; X < Width; ++X) {
        Out[3 * X] = In[X].rgbtRed;
        Out[3 * X + 1] = In[X].rgbtGreen;
        Out[3 * X + 2] = In[X].rgbtBlue;
      }
      return Width * 3;
    }
  }
}

}  // namespace

void PnmWriteStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress) {
  const TPnmOut Form = ChooseForm(Bitmap->GetPixelFormat(), IOParams);
  // No form fits, or a header of no size that the netpbm tools refuse: writing nothing must not
  // pass for a saved picture.
  if (Form == TPnmOut::None || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) {
    IESetAborting(Progress);
    return;
  }
  std::unique_ptr<TIEBitmap> Work;
  TIEBitmap* Source = Bitmap;
  if (Bitmap->GetPixelFormat() != SourceFormat(Form)) {
    // Work owns the copy and must outlive the row loop, as Source only points at it.
    Work = IEConvertedCopy(Bitmap, SourceFormat(Form));
    Source = Work.get();
  }
  const Integer Width = Source->GetWidth();
  const Integer Height = Source->GetHeight();
  IEStartProgress(Progress, Height);
  const std::string Text = Header(Form, Source, *IOParams.PxmComments);
  IESafeStreamWrite(Stream, *Progress.Aborting, Text.data(), static_cast<Integer>(Text.size()));
  // Sized for the largest forms, which take 6 bytes per pixel.
  std::vector<Byte> Out(static_cast<size_t>(Width) * 6 + 1);
  for (Integer Y = 0; Y < Height && !IEIsAborting(Progress); ++Y) {
    const Integer Length = EncodeRow(Form, Source->GetScanline(Y), Width, Out.data(), IOParams);
    IESafeStreamWrite(Stream, *Progress.Aborting, Out.data(), Length);
    IEReportProgress(Progress, Y + 1);
  }
}
