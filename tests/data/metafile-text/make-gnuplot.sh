#!/usr/bin/env bash
# Writes the gnuplot fixtures: one label of CJK text in an EMF plot, in the fonts gnuplot users
# name ("Arial", "DejaVu Sans"), as UTF-8 and as Shift-JIS. Needs gnuplot (gnuplot-nox).
#   tests/data/metafile-text/make-gnuplot.sh
set -euo pipefail
cd "$(dirname "$0")"

# plot <output> <encoding> <font> <label, in the encoding>
plot() {
  printf 'set encoding %s\nset terminal emf enhanced font "%s,20" size 400,120\nset output "%s"\n' "$2" "$3" "$1" >plot.gp
  printf 'unset border; unset tics; unset key\nset label 1 "%s" at screen 0.1,0.5\nplot [0:1][0:1] NaN\n' "$4" >>plot.gp
  gnuplot plot.gp
  rm plot.gp
}

plot gnuplot-ja-utf8.emf utf8 "Arial" "日本語の文字"
plot gnuplot-ja-sjis.emf sjis "Arial" "$(printf '日本語の文字' | iconv -f UTF-8 -t SHIFT_JIS)"
plot gnuplot-zh-utf8.emf utf8 "DejaVu Sans" "中文的字"
