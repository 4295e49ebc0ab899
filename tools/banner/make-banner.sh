#!/usr/bin/env bash
# Remakes resources/hosted/offline/branding-banner.png, the banner picture of the offline branding
# document: white like the home tiles, the party popper and balloon of our card pictures, and a
# line in the game's font and purple. 1440 x 450 pixels, so the banner (16:5, nearly the screen's
# width) stays sharp on a 3x phone and a 2x tablet. Needs ImageMagick and fonts-comfortaa.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cards="$root/resources/images/cards"
font=$(fc-match -f '%{file}' 'Comfortaa:bold')
out="$root/resources/hosted/offline/branding-banner.png"
popper=$(find "$cards" -name 'Party_Popper@3x.png' | head -1)
balloon=$(find "$cards" -name 'Balloon@3x.png' | head -1)

convert -size 1440x450 gradient:'#ffffff-#efe6fb' -rotate 0 \
  \( "$balloon" -resize 250x250 \) -geometry +70+40 -composite \
  \( "$popper" -resize 260x260 \) -geometry +200+150 -composite \
  -font "$font" -fill '#5a22b0' -pointsize 76 -annotate +470+215 'More party games' \
  -fill '#8a7aa8' -pointsize 46 -annotate +474+300 'from the makers of Velmoras ›' \
  -depth 8 -strip -define png:compression-level=9 "$out"
echo "$out"
