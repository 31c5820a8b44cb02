#!/usr/bin/env bash
# Writes the files the program refuses by name, each made by the tool named: ImageMagick's
# floating-point TIFF pages (16 and 32 bits a sample), its 32-bit integer grey page and its
# BigTIFF file, and ffmpeg's PAM picture, all of a small gradient; an empty JPEG and a text file
# named as a PNG, and text in UTF-16 (iconv's, little endian with its byte-order mark and big endian
# without) and in UTF-8 with its mark, named as other pictures.
#   tests/data/refused/make-refused.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 16x8 gradient:red-blue "$work/gradient.png"
convert "$work/gradient.png" -depth 16 -define quantum:format=floating-point float16.tif
convert "$work/gradient.png" -depth 32 -define quantum:format=floating-point float32.tif
convert "$work/gradient.png" -colorspace gray -depth 32 -compress none grey32.tif
convert "$work/gradient.png" -compress none TIFF64:bigtiff.tif
ffmpeg -v error -y -i "$work/gradient.png" -c:v pam -f image2 gradient.pam
: >empty.jpg
printf 'This is not a picture.\nIt is text.\n' >text.png
{ printf '\xff\xfe'; printf 'Dies ist kein Bild.\nEs ist Text: Größe.\n' | iconv -t UTF-16LE; } >text-utf16le.bmp
printf 'This is not a picture.\nIt is text.\n' | iconv -t UTF-16BE >text-utf16be.emf
{ printf '\xef\xbb\xbf'; printf 'Dit is geen afbeelding.\nHet is tekst: één.\n'; } >text-utf8.tif
# Damaged copies of ImageMagick's pictures: a PNG whose IHDR checksum is wrong, one with a critical
# chunk no reader knows, one whose second IDAT chunk has a wrong checksum (damaged in the middle),
# and a GIF whose LZW data is garbage.
convert -size 32x32 gradient:red-blue "$work/square.png"
convert "$work/square.png" "$work/square.gif"
python3 - "$work/square.png" "$work/square.gif" <<'PY'
import struct, sys, zlib
def chunks(data):
    at = 8
    while at < len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        yield data[at + 4:at + 8], data[at + 8:at + 8 + size]
        at += 12 + size
def chunk(name, body, crc_xor=0):
    return struct.pack(">I", len(body)) + name + body + struct.pack(">I", (zlib.crc32(name + body) ^ crc_xor) & 0xFFFFFFFF)
png = open(sys.argv[1], "rb").read()
parts = [(n, b) for n, b in chunks(png) if n in (b"IHDR", b"IDAT", b"IEND")]
ihdr, idat = parts[0][1], b"".join(b for n, b in parts if n == b"IDAT")
sig = png[:8]
open("ihdr-crc.png", "wb").write(sig + chunk(b"IHDR", ihdr, 1) + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
open("critical-chunk.png", "wb").write(sig + chunk(b"IHDR", ihdr) + chunk(b"CRIT", b"\0\0\0\0") + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
half = len(idat) // 2
open("middle-crc.png", "wb").write(sig + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat[:half]) + chunk(b"IDAT", idat[half:], 1) + chunk(b"IEND", b""))
gif = bytearray(open(sys.argv[2], "rb").read())
flags = gif[10]
at = 13 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
while gif[at] == 0x21:
    at += 2
    while gif[at]:
        at += gif[at] + 1
    at += 1
assert gif[at] == 0x2C
at += 10 + (3 * (2 << (gif[at + 9] & 7)) if gif[at + 9] & 0x80 else 0)
at += 1
while gif[at]:
    gif[at + 1:at + 1 + gif[at]] = b"\xff" * gif[at]
    at += gif[at] + 1
open("lzw-garbage.gif", "wb").write(gif)
PY
