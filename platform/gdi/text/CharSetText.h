#pragma once
// 8-bit text in a font's character set. The platform draws an 8-bit text (an A-form text call, a
// metafile's 8-bit text record, a face name in an old font record) in the code page that the
// character set of its font names: Windows-1251 for RUSSIAN_CHARSET, 932 for SHIFTJIS_CHARSET
// and so on. A symbol font's bytes reach its own glyphs, as they are.
//
// Decoding goes through tables that glibc's iconv fills once per code page; the user-defined
// characters of the Chinese and Korean pages, which iconv refuses, read as the private-use
// characters the platform gives them. A byte the page does not define becomes U+FFFD, so that its
// place shows and the rest of the text is kept. A lead byte followed by a trail byte of its page
// (one that completes some pair) is one character of both bytes, U+FFFD when the page has no such
// pair; a lead byte followed by anything else, or by nothing, is a U+FFFD of its own.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi/dc/DeviceContext.h"
#include "platform/system/WinTypes.h"

// The code page of a character set; 0 for SYMBOL_CHARSET (bytes are taken as they are). Sets the
// platform has no page of its own for (DEFAULT_CHARSET among them) read as Windows-1252.
UINT CharSetCodePage(BYTE CharSet);

// Count bytes of Text in the code page of CharSet, as UTF-16. With Dx (DxStep entries a byte, as
// an 8-bit text's advances hold them) the advances are regrouped for the UTF-16 text: a character
// of two bytes gets the sum of both bytes' entries, as the platform steps it.
std::u16string CharSetTextToUtf16(BYTE CharSet, const Byte* Text, std::size_t Count,
                                  std::vector<Integer>* Dx = nullptr, std::size_t DxStep = 1);

// The character set of the font selected into DC (ANSI_CHARSET when none is).
BYTE SelectedCharSet(HDC DC);
