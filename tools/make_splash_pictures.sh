#!/bin/sh
# Draws the start pictures of the window (English and German) and the header picture of the
# help window with ImageMagick and DejaVu fonts (packages imagemagick and fonts-dejavu-core)
# into src/app/gui/data/. The pictures are committed; run this again after changing the
# drawing and commit the new files.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/src/app/gui/data}
fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf
book=$fonts/DejaVuSans.ttf
for f in "$bold" "$book"; do
  [ -r "$f" ] || { echo "missing font $f (fonts-dejavu-core)" >&2; exit 1; }
done
accent='#C33E3E'
ink='#2B2B33'
soft='#6A6A75'
# Characters of several scripts, drawn pale behind the name (as UTF-8 bytes: this file stays ASCII).
glyphs=$(printf 'A \303\244 \303\237 \320\226 \316\251 \342\202\254 \330\271')

draw() {  # draw LANG SUBTITLE
  convert -size 520x300 gradient:'#FFFFFF-#EEEEF3' \
    -fill "$accent" -draw 'rectangle 0,0 11,299' \
    -fill '#E4E4EC' -font "$book" -pointsize 40 -annotate +190+272 "$glyphs" \
    -fill "$ink" -font "$bold" -pointsize 58 -annotate +40+112 'Orvalis' \
    -fill "$accent" -draw 'rectangle 42,130 190,134' \
    -fill "$soft" -font "$book" -pointsize 15 -annotate +42+170 "$2" \
    -fill "$soft" -font "$book" -pointsize 13 -annotate +42+196 'UTF-8  |  UTF-16  |  BOM  |  CR LF  |  LF' \
    -fill none -stroke '#B8B8C4' -draw 'rectangle 0,0 519,299' -stroke none \
    -strip -interlace none -sampling-factor 2x2 -quality 88 "jpeg:$out/splash_$1.jpg"
}

# The help window's header: no words to translate, and every row ends in one plain colour,
# which the window repeats out to its full width.
header() {
  convert -size 560x72 gradient:'#FFFFFF-#EEEEF3' \
    -fill "$accent" -draw 'rectangle 0,0 7,71' \
    -fill '#E4E4EC' -font "$book" -pointsize 30 -annotate +300+58 "$glyphs" \
    -fill "$ink" -font "$bold" -pointsize 34 -annotate +28+48 'Orvalis' \
    -fill "$accent" -draw 'rectangle 30,56 120,58' \
    -fill "$soft" -font "$book" -pointsize 12 -annotate +190+45 'UTF-8  |  UTF-16  |  BOM  |  CR LF  |  LF' \
    -strip -interlace none -sampling-factor 1x1 -quality 92 "jpeg:$out/header.jpg"
}

mkdir -p "$out"
draw en 'Text encoding, byte order mark and line breaks'
draw de "$(printf 'Zeichenkodierung, Byte Order Mark und Zeilenumbr\303\274che')"
header
echo "written: $out/splash_en.jpg $out/splash_de.jpg $out/header.jpg"
