#!/usr/bin/env bash
# Writes files of kinds that hold no picture, each made by the tool named: a ZIP archive (zip's)
# and a gzip file (gzip's) of a short list, and a fifth of a second of a tone as MP3 (ffmpeg's
# LAME), once with its ID3 tag first and once starting with its first frame; the starts of fonts;
# short films and the tone as M4A.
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
# The first 2 KB of a TrueType collection (WenQuanYi Zen Hei, a font the tests use) and of a Type
# 1 font (URW's P052 Roman) in its text form (PFA, t1ascii's) and its binary one (PFB, t1binary's;
# both in t1utils).
head -c 2048 /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc >font-start.ttc
t1ascii /usr/share/fonts/type1/urw-base35/P052-Roman.t1 "$work/font.pfa"
t1binary /usr/share/fonts/type1/urw-base35/P052-Roman.t1 "$work/font.pfb"
head -c 2048 "$work/font.pfa" >font-start.pfa
head -c 2048 "$work/font.pfb" >font-start.pfb
# Films of two fifths of a second as ffmpeg's 3GP, 3G2 and M4V muxers write them, and the tone as
# M4A.
film=(-v error -y -f lavfi -i "testsrc=size=32x32:rate=5:duration=0.4")
ffmpeg "${film[@]}" -c:v mpeg4 -f 3gp film.3gp
ffmpeg "${film[@]}" -c:v mpeg4 -f 3g2 film.3g2
ffmpeg "${film[@]}" -c:v libx264 -threads 1 film.m4v
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.2" -c:a aac -b:a 32k tone.m4a
