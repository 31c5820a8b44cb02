#!/usr/bin/env bash
# Writes files of kinds that hold no picture, each made by the tool named: a ZIP archive (zip's)
# and a gzip file (gzip's) of a short list, and a fifth of a second of a tone as MP3 (ffmpeg's
# LAME), once with its ID3 tag first and once starting with its first frame; and the start of a font.
#   tests/data/notpictures/make-notpictures.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Holiday list\nsun cream\nhat\n' >"$work/list.txt"
(cd "$work" && zip -q -X list.zip list.txt)
cp "$work/list.zip" list.zip
gzip -cn "$work/list.txt" >list.gz
tone=(-v error -y -f lavfi -i "sine=frequency=440:duration=0.2" -c:a libmp3lame -b:a 32k)
ffmpeg "${tone[@]}" tone.mp3
ffmpeg "${tone[@]}" -id3v2_version 0 -write_xing 0 tone-untagged.mp3
# The first 2 KB of a TrueType font (DejaVu Sans, which the tests draw text with): its table
# directory and the start of its tables.
head -c 2048 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf >font-start.ttf
