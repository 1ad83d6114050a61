#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Redraws the neutral placeholder pictures shipped in images/: two logos and two silhouette portraits.
# A deployment replaces these files with its own (same names); see src/app/deployment_content.h.
#   tools/draw_images.sh            writes into images/ of this repository
#   tools/draw_images.sh <dir>      writes into <dir>
# Needs ImageMagick (convert) and awk.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-images}
mkdir -p "$out"

# Left logo: a blue Archimedean spiral of three and a half turns on a transparent square.
spiral=$(awk 'BEGIN { for (t = 0; t <= 7 * 3.14159265; t += 0.05) {
                        r = 8 + 17 * t / 3.14159265 * 0.95
                        printf "%.1f,%.1f ", 200 + r * cos(t), 200 + r * sin(t) } }')
convert -size 400x400 xc:none \
  -fill none -stroke '#1f5fa8' -strokewidth 14 -draw "stroke-linecap round stroke-linejoin round polyline $spiral" \
  -fill '#1f5fa8' -stroke none -draw "circle 200,200 200,214" \
  -trim +repage -bordercolor none -border 16 -strip "PNG32:$out/logo_tesk.png"

# Right logo: a building with a pediment, six columns and steps, in dark red on a transparent square.
columns=""
for i in 0 1 2 3 4 5; do
  x=$((92 + i * 42))
  columns+="rectangle $x,160 $((x + 20)),300 "
done
convert -size 400x400 xc:none -fill '#8a2b2b' -stroke none \
  -draw "polygon 60,140 200,55 340,140" \
  -draw "rectangle 70,140 330,158" \
  -draw "$columns" \
  -draw "rectangle 70,300 330,316" \
  -draw "rectangle 55,318 345,334" \
  -draw "rectangle 40,336 360,352" \
  -trim +repage -bordercolor none -border 16 -strip "PNG32:$out/logo_vorn.png"

# Portraits: a grey head-and-shoulders silhouette on a plain background, 600 x 800, no one's likeness.
portrait() {
  convert -size 600x800 "xc:$1" -fill "$2" -stroke none \
    -draw "ellipse 300,300 120,150 0,360" \
    -draw "rectangle 255,420 345,500" \
    -draw "roundrectangle 70,500 530,900 150,150" \
    -quality 90 -strip "$out/$3"
}
portrait '#dfe6ee' '#7d8a99' vostal.jpg
portrait '#eee6dc' '#99887a' merund.jpg

# The program's icon (not deployment content): the spiral on a rounded light tile, 128 x 128.
if [ -z "${1:-}" ]; then
  convert -size 128x128 xc:none -fill '#eef3fa' -draw "roundrectangle 2,2 125,125 24,24" \
    \( "$out/logo_tesk.png" -resize 104x104 \) -gravity center -composite -strip "PNG32:packaging/skitaliya.png"
fi
