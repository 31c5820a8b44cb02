#!/usr/bin/env bash
# Writes the LibreOffice fixtures: a Draw page of one line of CJK text, its Asian font DejaVu
# Sans (which lacks the characters, as LibreOffice names it under an English locale), exported
# as EMF. Needs LibreOffice Draw (soffice).
#   tests/data/metafile-text/make-libreoffice.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# page <output> <text>
page() {
  cat >"$work/page.fodg" <<FODG
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:automatic-styles>
<style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-family="Arial" fo:font-size="24pt" style:font-family-asian="DejaVu Sans" style:font-size-asian="24pt" style:font-family-complex="Arial" style:font-size-complex="24pt"/></style:style>
</office:automatic-styles>
<office:body><office:drawing><draw:page draw:name="page1">
<draw:frame svg:x="1cm" svg:y="1cm" svg:width="12cm" svg:height="2cm"><draw:text-box><text:p text:style-name="P1">$2</text:p></draw:text-box></draw:frame>
</draw:page></office:drawing></office:body></office:document>
FODG
  soffice --headless --convert-to emf --outdir "$work" "$work/page.fodg" >/dev/null
  mv "$work/page.emf" "$1"
}

page libreoffice-ja.emf "日本語の文字と記号"
page libreoffice-zh.emf "中文的字和符号"
