#!/bin/sh
# HD Photo files the JPEG XR codec cannot read, which its own decoder tool cannot read either:
#   crashes-bgr555-<at>.wdp      a lossy 16-bit 5-5-5 picture of 4097 x 3 that ImageMagick draws,
#       with one byte changed at <at>: the codec's decoder dies of SIGSEGV on each
#   crashes-cmyka-<at>.wdp       the CMYK-with-alpha seed (fuzz/hdp/pf-cmyka40-interleaved.wdp)
#       with one byte changed at <at>: the decoder dies of SIGSEGV on each
#   lossy-cmyka.wdp              a 16 x 16 CMYK-with-alpha picture coded lossily (quality 0.8):
#       the codec's decoder fails on every such file, with no crash
# Needs ImageMagick and libjxr-tools; the outputs are committed, so tests never run this. It fails
# where the decoder tool does not end as said.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Writes Byte (two hex digits) at Offset of From into To, which the decoder tool must crash on.
mutant() {
  cp "$1" "$4"
  printf '%b' "\\$(printf '%03o' "0x$3")" | dd of="$4" bs=1 seek="$2" conv=notrunc status=none
  status=0
  JxrDecApp -i "$4" -o "$tmp/out.tif" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 139 ] || {
    echo "$4: the decoder tool ended with $status, not SIGSEGV" >&2
    exit 1
  }
}

convert -size 4097x3 xc:black -channel R -fx 'i/4096' -channel G -fx 'j/2' -channel B -fx '(i%64)/63' \
  +channel -depth 8 -compress none "$tmp/rgb8.tif" 2>/dev/null
JxrEncApp -i "$tmp/rgb8.tif" -o "$tmp/bgr555.wdp" -c 29 -q 0.8 >/dev/null
mutant "$tmp/bgr555.wdp" 145 79 crashes-bgr555-145.wdp
mutant "$tmp/bgr555.wdp" 150 01 crashes-bgr555-150.wdp

seed=../fuzz/hdp/pf-cmyka40-interleaved.wdp
mutant $seed 146 ff crashes-cmyka-146.wdp
mutant $seed 291 ff crashes-cmyka-291.wdp
mutant $seed 292 ef crashes-cmyka-292.wdp
mutant $seed 293 0e crashes-cmyka-293.wdp
mutant $seed 294 85 crashes-cmyka-294.wdp

convert -size 16x16 xc:black -channel R -fx i/15 -channel G -fx j/15 -channel B -fx '1-(i+j)/30' \
  -alpha set -channel A -fx '(j*16+i)/255' +channel -colorspace CMYK -depth 8 -compress none \
  "$tmp/cmyka8.tif" 2>/dev/null
JxrEncApp -i "$tmp/cmyka8.tif" -o lossy-cmyka.wdp -c 32 -q 0.8 >/dev/null
if JxrDecApp -i lossy-cmyka.wdp -o "$tmp/out.tif" >/dev/null 2>&1; then
  echo "lossy-cmyka.wdp: the decoder tool reads it" >&2
  exit 1
fi
