#!/bin/sh
# Rebuilds the exports of three more writers and each writer's own rendering of the same drawing,
# as export.sh does for the vector editor. LibreOffice Draw 7.4 exports a page with a turned
# photo and a caption after it (../metafile/libreoffice_photo.emf: the turned photo is a bitmap
# with an RLE-coded mask) and renders the page as PNG (libreoffice_photo.emf.png), and exports a
# page of Western and Cyrillic text both as WMF and as EMF (../metafile/libreoffice_text.*, the
# WMF's text 8-bit in its fonts' code pages) with its PNG (libreoffice_text.png). fig2dev 3.2.8
# exports a drawing of hatch and pattern fills (../metafile/fig2dev_hatch.emf: the short header,
# 1-bit DIB pattern brushes) and renders it at 96 dpi with a 3-point border, the size of the
# export's frame (fig2dev_hatch.emf.png). gnuplot 5.4 (Debian's gnuplot-nox) plots a clustered
# histogram of three series and filled curves, with pattern fills, which its EMF terminal writes
# as monochrome brushes without a colour table (../metafile/gnuplot_histogram.emf,
# gnuplot_filledcurves.emf), and renders the same plots with its PNG terminal on the page the
# EMF gives them. Its EMF maps a page of 480 x 360 pixels onto one pixel less each way (its
# viewport extent), and its header gives the reference device a millimetre less for its height
# than its pixels take, so that a player maps the page onto a little less than the picture's
# height (the frame's whole pixels at 96 per inch): the PNG is plotted at the size the page
# takes in the picture and put on a white picture of that size. The exports also seed the metafile
# fuzz harness. References are flattened to RGB and packed hard. Needs soffice, fig2dev, gnuplot
# and ImageMagick; the outputs are committed, so tests never run this. With a folder argument, everything goes there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
refs=${1:-$here}
files=${1:-$here/../metafile}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pack() {
  convert "$1" -background white -alpha remove -alpha off -strip -define png:color-type=2 \
    -define png:compression-level=9 -define png:compression-filter=5 -define png:compression-strategy=1 "$1"
}

# A 96 x 64 landscape photo: sky, sun and hills.
convert -size 96x64 gradient:'#3060c0-#f0d040' \( -size 96x64 radial-gradient:'#ff4020-#00000000' \) \
  -compose over -composite -fill '#206020' -draw 'polygon 0,64 30,30 55,50 75,25 96,64' -quality 80 \
  "$tmp/photo.jpg"
photo=$(base64 -w0 "$tmp/photo.jpg")
# drawing NAME WIDTH HEIGHT STYLES PAGE: a drawing of one page of the given size, with the given
# automatic styles and page content, as $tmp/NAME.fodg.
drawing() {
  cat >"$tmp/$1.fodg" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.graphics">
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm"
    fo:margin-right="0cm" fo:page-width="$2" fo:page-height="$3" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="dp1" style:family="drawing-page">
   <style:drawing-page-properties draw:background-size="full" draw:fill="none"/>
  </style:style>
$4
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="dp1"/>
 </office:master-styles>
 <office:body>
  <office:drawing>
   <draw:page draw:name="page1" draw:master-page-name="Default">
$5
   </draw:page>
  </office:drawing>
 </office:body>
</office:document>
EOF
}
drawing libreoffice_photo 5cm 4cm '  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none"/>
  </style:style>
  <style:style style:name="gr2" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#204080" svg:stroke-width="0.05cm"
    draw:fill="solid" draw:fill-color="#e8f0ff" draw:textarea-vertical-align="middle" draw:auto-grow-height="false"/>
  </style:style>
  <style:style style:name="P1" style:family="paragraph">
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-size="10pt" style:font-name="DejaVu Sans" fo:font-family="'"'DejaVu Sans'"'" fo:color="#102040"/>
  </style:style>' '    <draw:frame draw:style-name="gr1" svg:width="1.2cm" svg:height="0.8cm" draw:transform="rotate(0.35) translate(1.6cm 1.3cm)">
     <draw:image><office:binary-data>'"$photo"'</office:binary-data></draw:image>
    </draw:frame>
    <draw:custom-shape draw:style-name="gr2" svg:x="0.5cm" svg:y="2.8cm" svg:width="4cm" svg:height="0.9cm">
     <text:p text:style-name="P1">A turned photo</text:p>
     <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle"
      draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 0 0 Z N"/>
    </draw:custom-shape>'
for k in emf png; do
  soffice --headless --convert-to $k --outdir "$tmp" "$tmp/libreoffice_photo.fodg" >/dev/null 2>&1
done
cp "$tmp/libreoffice_photo.emf" "$files/libreoffice_photo.emf"
cp "$tmp/libreoffice_photo.png" "$refs/libreoffice_photo.emf.png"
pack "$refs/libreoffice_photo.emf.png"

# Two lines of text exported as WMF and as EMF, and rendered as PNG (libreoffice_text.png, the
# reference of both exports): one Western with a euro sign, an em dash and typographic quotes,
# one Cyrillic. The WMF holds them as 8-bit text in fonts of their character sets (Windows-1252
# and Windows-1251), the EMF as UTF-16.
drawing libreoffice_text 6cm 2.4cm '  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:textarea-vertical-align="top"
    draw:auto-grow-height="false" fo:padding-top="0cm" fo:padding-bottom="0cm" fo:padding-left="0cm"
    fo:padding-right="0cm"/>
  </style:style>
  <style:style style:name="P1" style:family="paragraph">
   <style:text-properties fo:font-size="12pt" style:font-name="Liberation Sans" fo:font-family="'"'Liberation Sans'"'" fo:color="#102040"/>
  </style:style>' '    <draw:frame draw:style-name="gr1" svg:x="0.2cm" svg:y="0.2cm" svg:width="5.6cm" svg:height="2cm">
     <draw:text-box>
      <text:p text:style-name="P1">Sales [k€] — “net”</text:p>
      <text:p text:style-name="P1">Русский текст</text:p>
     </draw:text-box>
    </draw:frame>'
for k in wmf emf png; do
  soffice --headless --convert-to $k --outdir "$tmp" "$tmp/libreoffice_text.fodg" >/dev/null 2>&1
done
cp "$tmp/libreoffice_text.wmf" "$tmp/libreoffice_text.emf" "$files/"
cp "$tmp/libreoffice_text.png" "$refs/libreoffice_text.png"
pack "$refs/libreoffice_text.png"

# Pattern fills (30-degree hatch, bricks, circles), a plain hatch and a solid fill, in colours.
cat >"$tmp/fig2dev_hatch.fig" <<'EOF'
#FIG 3.2  Produced by xfig version 3.2.8b
Landscape
Center
Inches
Letter
100.00
Single
-2
1200 2
2 2 0 2 0 2 50 -1 41 0.000 0 0 -1 0 0 5
	 300 300 1500 300 1500 1200 300 1200 300 300
1 1 0 2 1 6 50 -1 47 0.000 1 0.0000 2400 750 600 450 2400 750 3000 750
2 3 0 2 4 4 50 -1 44 0.000 0 0 -1 0 0 4
	 450 1500 1500 2400 300 2400 450 1500
2 2 0 1 0 6 50 -1 20 0.000 0 0 -1 0 0 5
	 1800 1500 3000 1500 3000 2400 1800 2400 1800 1500
2 2 0 1 12 7 50 -1 58 0.000 0 0 -1 0 0 5
	 2100 1700 2800 1700 2800 2200 2100 2200 2100 1700
EOF
fig2dev -L emf "$tmp/fig2dev_hatch.fig" "$files/fig2dev_hatch.emf"
fig2dev -L png -m 1.2 -b 3 "$tmp/fig2dev_hatch.fig" "$refs/fig2dev_hatch.emf.png"
pack "$refs/fig2dev_hatch.emf.png"

# Pattern fills of gnuplot: a clustered histogram and filled curves, 480 x 360 pixels.
# The plot's box is placed on the page by hand: each terminal would leave its own margins for its
# own measure of the text.
cat >"$tmp/gnuplot_page.gp" <<'EOF'
set lmargin at screen 0.1
set rmargin at screen 0.95
set bmargin at screen 0.1
set tmargin at screen 0.88
EOF
cat >"$tmp/gnuplot_histogram.gp" <<'EOF'
set title "Quarterly output"
set style data histogram
set style histogram cluster gap 1
set style fill pattern 2 border -1
set boxwidth 0.9
set key top left
set yrange [0:*]
$data << EOD
Q1 12 8 5
Q2 15 11 7
Q3 9 14 10
Q4 18 10 13
EOD
plot $data using 2:xtic(1) title "North", '' using 3 title "South", '' using 4 title "West"
EOF
cat >"$tmp/gnuplot_filledcurves.gp" <<'EOF'
set title "Filled curves"
set xrange [0:10]
set yrange [-1.5:1.5]
plot '+' using 1:(sin($1)):(0) with filledcurves fs pattern 4 border title "sin", \
     '+' using 1:(0.5*cos($1)):(-0.5*cos($1)) with filledcurves fs pattern 5 border title "band", \
     sin(x) with lines lw 2 title "curve"
EOF
for plot in gnuplot_histogram gnuplot_filledcurves; do
  gnuplot -e "set terminal emf size 480,360 font 'Arial,10'; set output '$files/$plot.emf'; \
    load '$tmp/gnuplot_page.gp'; load '$tmp/$plot.gp'"
  # From the header: the frame (0.01 mm), the reference device's pixels and millimetres. The
  # picture is the frame in whole pixels at 96 per inch, onto which a player maps the frame in
  # the device's pixels; the page's 479 x 359 device pixels take their part of it.
  sizes=$(od -An -v -t d4 -j 24 -N 64 "$files/$plot.emf" | tr -s ' \n' ' ' | awk '{
    w = int($3 * 96 / 2540 + 0.5); h = int($4 * 96 / 2540 + 0.5)
    fw = $3 / 100 * $13 / $15; fh = $4 / 100 * $14 / $16
    printf "%d,%d %dx%d", 479 * w / fw + 1.5, 359 * h / fh + 1.5, w, h }')
  gnuplot -e "set terminal png size ${sizes% *} font 'Arial,10'; set output '$tmp/$plot.png'; \
    load '$tmp/gnuplot_page.gp'; load '$tmp/$plot.gp'"
  convert "$tmp/$plot.png" -background white -extent "${sizes#* }" "$refs/$plot.emf.png"
  pack "$refs/$plot.emf.png"
done
