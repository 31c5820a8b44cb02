#!/usr/bin/env bash
# Writes small pictures of formats no reader takes, each made by its own tools from one 16 x 16
# gradient: HEIC and AVIF (ImageMagick's, through libheif), WebP (ImageMagick's, libwebp), JPEG XL
# as a bare code stream and in its container (libjxl's cjxl), and OpenRaster (its layer stack and
# merged picture zipped as the format asks: the stored "mimetype" first). cjxl is in libjxl-tools.
# Then the same gradient as Krita, FITS, QOI, OpenEXR, DDS, Radiance HDR, PSB and XCF pictures,
# and the HEIC rewritten to the other forms of its file-type box, each as said where it is made.
#   tests/data/unread/make-unread.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 16x16 gradient:red-blue "$work/gradient.png"
convert "$work/gradient.png" photo.heic
convert "$work/gradient.png" photo.avif
convert "$work/gradient.png" photo.webp
cjxl --quiet "$work/gradient.png" photo.jxl
cjxl --quiet --container=1 "$work/gradient.png" photo-container.jxl
mkdir -p "$work/ora/data" "$work/ora/Thumbnails"
printf 'image/openraster' >"$work/ora/mimetype"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<image w="16" h="16"><stack><layer name="Gradient" src="data/gradient.png"/></stack></image>\n' \
  >"$work/ora/stack.xml"
cp "$work/gradient.png" "$work/ora/data/gradient.png"
cp "$work/gradient.png" "$work/ora/mergedimage.png"
cp "$work/gradient.png" "$work/ora/Thumbnails/thumbnail.png"
rm -f picture.ora
(cd "$work/ora" && zip -q -X -0 "$OLDPWD/picture.ora" mimetype && zip -q -X -r "$OLDPWD/picture.ora" stack.xml data mergedimage.png Thumbnails)

# Krita's document: a ZIP whose first entry is its stored "mimetype", then the document, its merged
# picture and preview, as Krita zips them (made here: no tool of Debian's writes the format).
mkdir -p "$work/kra"
printf 'application/x-krita' >"$work/kra/mimetype"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<DOC xmlns="http://www.calligra.org/DTD/krita" syntaxVersion="2"><IMAGE name="Gradient" width="16" height="16" colorspacename="RGBA" mime="application/x-kra"><layers/></IMAGE></DOC>\n' \
  >"$work/kra/maindoc.xml"
cp "$work/gradient.png" "$work/kra/mergedimage.png"
cp "$work/gradient.png" "$work/kra/preview.png"
rm -f picture.kra
(cd "$work/kra" && zip -q -X -0 "$OLDPWD/picture.kra" mimetype && zip -q -X "$OLDPWD/picture.kra" maindoc.xml mergedimage.png preview.png)
# FITS by ImageMagick and by ffmpeg; QOI and OpenEXR by ffmpeg; DDS, Radiance HDR and Photoshop's
# large format (PSB) by ImageMagick, and the HDR again under the other first line writers use.
convert "$work/gradient.png" photo.fits
ffmpeg -v error -y -i "$work/gradient.png" -f fits photo-ffmpeg.fits
ffmpeg -v error -y -i "$work/gradient.png" -c:v qoi -f image2 photo.qoi
ffmpeg -v error -y -i "$work/gradient.png" -c:v exr -f image2 photo.exr
convert "$work/gradient.png" photo.dds
convert "$work/gradient.png" photo.hdr
perl -0777 -pe 's/\A#\?RADIANCE\n/#?RGBE\n/ or die' photo.hdr >photo-rgbe.hdr
convert "$work/gradient.png" photo.psb
# GIMP's XCF, which no tool of Debian's writes: its signature and version, the size, RGB, no
# properties, no layers, no channels.
perl -e 'print "gimp xcf file\0", pack("NNN", 16, 16, 0), pack("NN", 0, 0), pack("N", 0), pack("N", 0)' >picture.xcf
# libheif's HEIC with its file-type box rewritten as other writers write it: the 64-bit size
# form (size 1, its largesize after the type; its compatible brands shortened to "mif1", so that
# the box keeps its length and the boxes after it their places), size 0 (to the file's end), and
# the major brands MIAF's and JPEG's.
perl -0777 -ne 'print pack("N", 1), "ftyp", pack("Q>", 28), "heic", pack("N", 0), "mif1", substr($_, 28)' photo.heic >photo-size1.heic
perl -0777 -pe 'substr($_, 0, 4) = pack("N", 0)' photo.heic >photo-size0.heic
perl -0777 -pe 'substr($_, 8, 4) = "miaf"' photo.heic >photo-miaf.heic
perl -0777 -pe 'substr($_, 8, 4) = "jpeg"' photo.heic >photo-jpeg.heic
