#!/usr/bin/env bash
# Writes small pictures of formats no reader takes, each made by its own tools from one 16 x 16
# gradient: HEIC and AVIF (ImageMagick's, through libheif), WebP (ImageMagick's, libwebp), JPEG XL
# as a bare code stream and in its container (libjxl's cjxl), and OpenRaster (its layer stack and
# merged picture zipped as the format asks: the stored "mimetype" first). cjxl is in libjxl-tools.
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
