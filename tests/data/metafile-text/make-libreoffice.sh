#!/usr/bin/env bash
# Writes the LibreOffice fixtures, each exported by LibreOffice 7.4 (soffice) from the flat
# document written here:
# - Draw pages of one line of CJK text whose Asian font is DejaVu Sans, which lacks the
#   characters, as LibreOffice names it under an English locale (EMF);
# - a Draw page of a Hebrew and an Arabic line in DejaVu Sans (EMF and WMF);
# - a Draw page of Wingdings and Symbol characters (EMF, and WMF, which writes them as Big5
#   user-defined pairs under a Big5 font);
# - an Impress slide of Japanese and Chinese lines under Wingdings and Symbol bullets (EMF);
# - a chart whose title is Japanese (EMF);
# - Draw pages of one word of a script whose clusters the face forms, in the face LibreOffice
#   names for it (EMF, for Thai a WMF in code page 874 too), and charts whose titles are Hebrew
#   and Arabic (EMF): each with LibreOffice's own picture of the document (PNG);
# - Draw pages of marks a face holds only composed with their letters or not at all, of Symbol's
#   codes of Latin-1 characters, of Tamil letters of thin strokes at text sizes, and of long
#   Latin, Cyrillic and Bengali lines (EMF and PNG);
# - a Draw page of an Arabic line among English words (EMF and WMF), and Draw and Impress pages of
#   lines mixing Hebrew, Arabic and Persian with English words, numbers and brackets (EMF and WMF;
#   the WMFs hold the Persian line as outlines, no text, and the other lines as text);
# - a Draw page of a Persian line with an emoji of a skin tone between its words (EMF and PNG; its
#   WMF holds the line as outlines, no text).
# Frames are drawn without border or fill, so that a page's EMF and WMF show the same ink.
#   tests/data/metafile-text/make-libreoffice.sh [<the tests' fonts.conf>]
set -euo pipefail
cd "$(dirname "$0")"
# The tests' fonts: the configuration a build tree's cmake writes (the first argument, else
# build/'s).
test_fonts=$(realpath "${1:-../../../build/test-fonts/fonts.conf}")
[ -f "$test_fonts" ] || { echo "no fonts configuration at $test_fonts: configure a build tree first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

namespaces='xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
plain='<style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="none"/></style:style>'
font() { # font <style name> <family> <asian family> <complex family> [<size>]
  local size=${5:-24pt}
  echo "<style:style style:name=\"$1\" style:family=\"paragraph\"><style:text-properties fo:font-family=\"$2\" fo:font-size=\"$size\" style:font-family-asian=\"$3\" style:font-size-asian=\"$size\" style:font-family-complex=\"$4\" style:font-size-complex=\"$size\"/></style:style>"
}
symbols='<style:style style:name="T1" style:family="text"><style:text-properties fo:font-family="Wingdings" style:font-charset="x-symbol"/></style:style><style:style style:name="T2" style:family="text"><style:text-properties fo:font-family="Symbol" style:font-charset="x-symbol"/></style:style>'
bullets() { # bullets <list style> <character> <family>
  echo "<text:list-style style:name=\"$1\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"$2\"><style:list-level-properties text:space-before=\"0cm\" text:min-label-width=\"1cm\"/><style:text-properties fo:font-family=\"$3\" style:font-charset=\"x-symbol\"/></text:list-level-style-bullet></text:list-style>"
}
frame() { # frame <top in cm> <paragraph xml>
  echo "<draw:frame draw:style-name=\"gr1\" svg:x=\"1cm\" svg:y=\"$1cm\" svg:width=\"20cm\" svg:height=\"2cm\"><draw:text-box>$2</draw:text-box></draw:frame>"
}

# export <document> <kind: graphics|presentation> <styles> <page xml> <output> <format>...
export_as() {
  local name=$1 kind=$2 styles=$3 body=$4 out=$5
  shift 5
  local ext=fodg element=drawing
  [ "$kind" = presentation ] && ext=fodp element=presentation
  cat >"$work/$name.$ext" <<DOC
<?xml version="1.0" encoding="UTF-8"?>
<office:document $namespaces office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.$kind">
<office:automatic-styles>$styles</office:automatic-styles>
<office:body><office:$element><draw:page draw:name="page1">$body</draw:page></office:$element></office:body></office:document>
DOC
  for format in "$@"; do
    soffice --headless --convert-to "$format" --outdir "$work" "$work/$name.$ext" >/dev/null
    mv "$work/$name.$format" "$out.$format"
  done
}

# The CJK pages keep LibreOffice's default frame, as first written.
cjk() { # cjk <output> <text>
  export_as page graphics "$(font P1 Arial 'DejaVu Sans' Arial)" \
    "<draw:frame svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"12cm\" svg:height=\"2cm\"><draw:text-box><text:p text:style-name=\"P1\">$2</text:p></draw:text-box></draw:frame>" \
    "$1" emf
}
cjk libreoffice-ja "日本語の文字と記号"
cjk libreoffice-zh "中文的字和符号"

dejavu=$(font P1 'DejaVu Sans' 'DejaVu Sans' 'DejaVu Sans')
export_as rtl graphics "$plain$dejavu" \
  "$(frame 1 '<text:p text:style-name="P1">שלום עולם</text:p>')$(frame 4 '<text:p text:style-name="P1">سلام بيت</text:p>')" \
  libreoffice-rtl emf wmf

# Wingdings check, cross and smiley; Symbol alpha, beta and infinity.
export_as symbols graphics "$plain$(font P1 Arial Arial Arial)$symbols" \
  "$(frame 1 '<text:p text:style-name="P1"><text:span text:style-name="T1">&#xF0FC;&#xF0FB;&#xF04A;</text:span> a</text:p>')$(frame 4 '<text:p text:style-name="P1"><text:span text:style-name="T2">&#xF061;&#xF062;&#xF0A5;</text:span> b</text:p>')" \
  libreoffice-symbols emf wmf

# Wingdings arrowhead and Symbol bullet.
export_as slide presentation "$plain$dejavu$(bullets L1 '&#xF0D8;' Wingdings)$(bullets L2 '&#xF0B7;' Symbol)" \
  "$(frame 1 '<text:p text:style-name="P1">会議の議題</text:p>')$(frame 4 '<text:list text:style-name="L1"><text:list-item><text:p text:style-name="P1">市场的数据</text:p></text:list-item></text:list>')$(frame 7 '<text:list text:style-name="L2"><text:list-item><text:p text:style-name="P1">予算と日程</text:p></text:list-item></text:list>')" \
  libreoffice-slide emf

export_as chart graphics "" \
  '<draw:frame svg:x="1cm" svg:y="1cm" svg:width="12cm" svg:height="8cm"><draw:object><office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.2"><office:automatic-styles><style:style style:name="ch1" style:family="chart"><style:text-properties fo:font-family="DejaVu Sans" style:font-family-asian="DejaVu Sans" fo:font-size="14pt" style:font-size-asian="14pt"/></style:style></office:automatic-styles><office:body><office:chart><chart:chart chart:class="chart:bar" svg:width="12cm" svg:height="8cm"><chart:title chart:style-name="ch1"><text:p>売上の推移</text:p></chart:title><chart:plot-area table:cell-range-address="local-table.A1:B3" chart:data-source-has-labels="both"><chart:axis chart:dimension="x" chart:name="primary-x"><chart:categories table:cell-range-address="local-table.A2:A3"/></chart:axis><chart:axis chart:dimension="y" chart:name="primary-y"/><chart:series chart:values-cell-range-address="local-table.B2:B3" chart:label-cell-address="local-table.B1" chart:class="chart:bar"/></chart:plot-area><table:table table:name="local-table"><table:table-header-columns><table:table-column/></table:table-header-columns><table:table-columns><table:table-column/></table:table-columns><table:table-header-rows><table:table-row><table:table-cell/><table:table-cell office:value-type="string"><text:p>数量</text:p></table:table-cell></table:table-row></table:table-header-rows><table:table-rows><table:table-row><table:table-cell office:value-type="string"><text:p>一月</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="3"/></table:table-row><table:table-row><table:table-cell office:value-type="string"><text:p>二月</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5"/></table:table-row></table:table-rows></table:table></chart:chart></office:chart></office:body></office:document></draw:object></draw:frame>' \
  libreoffice-chart emf

# page <output> <styles> <page xml> <format>...: a Draw page of frames without border or fill,
# and the page as LibreOffice shows it.
page() {
  local out=$1 styles=$2 body=$3
  shift 3
  export_as word graphics "$plain$styles" "$body" "$out" "$@" png
}
line() { # line <top in cm> <paragraph style> <text>
  frame "$1" "<text:p text:style-name=\"$2\">$3</text:p>"
}
# word <output> <complex family> <text> <format>...: one word at 24 points.
word() {
  local out=$1 family=$2 text=$3
  shift 3
  page "$out" "$(font P1 'DejaVu Sans' 'DejaVu Sans' "$family")" "$(line 1 P1 "$text")" "$@"
}
word libreoffice-hindi 'Lohit Devanagari' 'हिन्दी' emf
word libreoffice-tamil 'Lohit Tamil' 'கொண்டு' emf
word libreoffice-bengali 'Lohit Bengali' 'কোথায়' emf
word libreoffice-thai Loma 'ทำ น้ำ ประจำ' emf wmf
word libreoffice-khmer 'Khmer OS' 'ខ្មែរ' emf
word libreoffice-arabic 'DejaVu Sans' 'بِسْمِ' emf
word libreoffice-hebrew 'DejaVu Sans' 'שָׁלוֹם' emf

# Marks a face holds only composed or not at all: kana with the voiced and semi-voiced marks as
# file names written decomposed hold them; keycaps, whose mark only Symbola holds; Hebrew with
# cantillation marks DejaVu Sans lacks; Hangul as conjoining jamo, which WenQuanYi Zen Hei holds
# only as syllables.
page libreoffice-kana "$(font P1 'DejaVu Sans' IPAGothic 'DejaVu Sans')" \
  "$(line 1 P1 '&#x304B;&#x3099;&#x304D;&#x3099;&#x3050; &#x30CF;&#x309A;&#x30D2;&#x309A;')" emf
word libreoffice-keycaps 'DejaVu Sans' '1&#xFE0F;&#x20E3; #&#xFE0F;&#x20E3;' emf
# LibreOffice takes the clusters of cantillation marks from a face it finds: the Hebrew page is
# written among the tests' own fonts, as cmake/TestFonts.cmake configures them in the build tree
# (LibreOffice's picture of its fallback to the machine's Liberation Sans drops the yod).
FONTCONFIG_FILE=$test_fonts word libreoffice-cantillation 'DejaVu Sans' 'בְּרֵאשִׁ&#x0596;ית בָּרָ&#x05A3;א' emf
page libreoffice-jamo "$(font P1 'DejaVu Sans' 'WenQuanYi Zen Hei' 'DejaVu Sans')" \
  "$(line 1 P1 '&#x1112;&#x1161;&#x11AB;&#x1100;&#x1173;&#x11AF;')" emf
# Symbol's codes of Latin-1 characters: times, divide, registered, copyright, not, and the
# sans-serif registered and copyright (LibreOffice draws Symbol's codes from its own OpenSymbol,
# and nothing without it).
page libreoffice-symbol-latin1 "$(font P1 Arial Arial Arial)$symbols" \
  "$(line 1 P1 '<text:span text:style-name="T2">&#xF0B4;&#xF0B8;&#xF0D2;&#xF0D3;&#xF0D8;&#xF0E2;&#xF0E3;</text:span>')" emf
# Tamil pa and ya, whose bottom bars are thin, at 12, 14, 16, 18, 20 and 24 pixels (Lohit
# Tamil's own hinting rounds the bars away at 14 to 18: see GlyphKey in
# platform/gdi/text/FontEngine.h).
tamil_sizes=(9pt 10.5pt 12pt 13.5pt 15pt 18pt)
tamil_styles='' tamil_lines=''
for i in "${!tamil_sizes[@]}"; do
  tamil_styles+=$(font "P$((i + 1))" 'DejaVu Sans' 'DejaVu Sans' 'Lohit Tamil' "${tamil_sizes[i]}")
  tamil_lines+=$(line $((1 + 3 * i)) "P$((i + 1))" 'ப ய')
done
page libreoffice-tamil-sizes "$tamil_styles" "$tamil_lines" emf
# Long lines at 10 points, whose advances come to fractions of a pixel at 96 dpi: a chart's
# label, Polish, Czech and Hungarian, Russian and Bengali, each line one text record (a glyph
# placed by its own advance rounded alone would drift along the line from where LibreOffice puts
# it).
page libreoffice-long-lines "$(font P1 'DejaVu Sans' 'DejaVu Sans' 'Lohit Bengali' 10pt)" \
  "$(line 1 P1 'Visitors: 1,234 users, 56.7% growth (Q3); 8,910 users, 11.2% growth (Q4); 2,345 users')\
$(line 3 P1 'Zażółć gęślą jaźń. Příliš žluťoučký kůň úpěl ďábelské ódy. Árvíztűrő tükörfúrógép.')\
$(line 5 P1 'Любя, съешь щипцы, — вздохнёт мэр, — кайф жгуч. Шеф взъярён тчк щипцы с эхом гудбай Жюль')\
$(line 7 P1 'ও মা ফাগুনে তোর আমের বনে ঘ্রাণে পাগল করে মরি হায় হায় রে ও মা অঘ্রাণে তোর ভরা ক্ষেতে কী দেখেছি')" emf

# title <output> <text>: a chart of two bars whose title is the text.
title() {
  export_as chart graphics "" \
    "<draw:frame svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"12cm\" svg:height=\"8cm\"><draw:object><office:document office:mimetype=\"application/vnd.oasis.opendocument.chart\" office:version=\"1.2\"><office:automatic-styles><style:style style:name=\"ch1\" style:family=\"chart\"><style:text-properties fo:font-family=\"DejaVu Sans\" style:font-family-complex=\"DejaVu Sans\" fo:font-size=\"14pt\" style:font-size-complex=\"14pt\"/></style:style></office:automatic-styles><office:body><office:chart><chart:chart chart:class=\"chart:bar\" svg:width=\"12cm\" svg:height=\"8cm\"><chart:title chart:style-name=\"ch1\"><text:p>$2</text:p></chart:title><chart:plot-area table:cell-range-address=\"local-table.A1:B3\" chart:data-source-has-labels=\"both\"><chart:axis chart:dimension=\"x\" chart:name=\"primary-x\"><chart:categories table:cell-range-address=\"local-table.A2:A3\"/></chart:axis><chart:axis chart:dimension=\"y\" chart:name=\"primary-y\"/><chart:series chart:values-cell-range-address=\"local-table.B2:B3\" chart:label-cell-address=\"local-table.B1\" chart:class=\"chart:bar\"/></chart:plot-area><table:table table:name=\"local-table\"><table:table-header-columns><table:table-column/></table:table-header-columns><table:table-columns><table:table-column/></table:table-columns><table:table-header-rows><table:table-row><table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>1</text:p></table:table-cell></table:table-row></table:table-header-rows><table:table-rows><table:table-row><table:table-cell office:value-type=\"string\"><text:p>1</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"3\"/></table:table-row><table:table-row><table:table-cell office:value-type=\"string\"><text:p>2</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"5\"/></table:table-row></table:table-rows></table:table></chart:chart></office:chart></office:body></office:document></draw:object></draw:frame>" \
    "$1" emf png
}
title libreoffice-title-hebrew 'מכירות'
title libreoffice-title-arabic 'المبيعات'

# Lines of right-to-left words among English words, numbers and brackets in DejaVu Sans: each
# run of one direction is a record of its own, its last letter written narrower than it is drawn.
arabic_line=$(line 1 P1 'Arabic: مدينة القدس (Jerusalem), 3 km.')
mixed_lines="$arabic_line$(line 4 P1 'Hebrew: שלום עולם (Hello) 42 ש״ח, [Tel Aviv].')\
$(line 7 P1 'Persian: کتاب&#x200C;های فارسی ۱۲۳ (books), 2024!')$(line 10 P1 'שנת 2023 היא (year) של &quot;תל אביב&quot;')\
$(line 13 P1 'مرحبا بالعالم 45% [test] {x}')"
export_as arabic-line graphics "$plain$dejavu" "$arabic_line" libreoffice-arabic-line emf wmf
export_as mixed-rtl graphics "$plain$dejavu" "$mixed_lines" libreoffice-mixed-rtl emf wmf
export_as mixed-rtl presentation "$plain$dejavu" "$mixed_lines" libreoffice-mixed-rtl-slide emf wmf

# "Hello world, thumbs up (medium skin tone), good day" in DejaVu Sans, which lacks the emoji:
# LibreOffice draws the face's missing glyph for each of its two characters and gives each that
# glyph's width (among the tests' fonts, as among the machine's).
FONTCONFIG_FILE=$test_fonts page libreoffice-persian-emoji "$dejavu" \
  "$(line 1 P1 'سلام دنیا &#x1F44D;&#x1F3FD; روز خوب')" emf
