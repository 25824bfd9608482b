#!/usr/bin/env -S fontforge -quiet -lang=py -script
# Builds KIRN.ttf, the program's icon font, from glyph_map.tsv and the outlines of the @mdi/svg
# package. Run by hand after changing the map (the build only embeds the committed font):
#   cd resources/font && npm ci && fontforge -quiet -lang=py -script build_font.py
import os
import sys

import fontforge

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "node_modules", "@mdi", "svg", "svg")
MAP_FILE = os.path.join(HERE, "glyph_map.tsv")
OUT_FILE = os.path.join(HERE, "KIRN.ttf")
NEUTRAL_ICON = "circle-small"

EM = 1024
ASCENT = 896
DESCENT = EM - ASCENT


def read_map():
    entries = []
    with open(MAP_FILE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("# "):  # a comment; "#" alone is a character
                continue
            fields = line.split("\t")
            if len(fields) != 3 or len(fields[0]) != 1:
                sys.exit("%s:%d: expected 'character<TAB>icon<TAB>meaning'" % (MAP_FILE, number))
            entries.append((fields[0], fields[1], fields[2]))
    characters = [e[0] for e in entries]
    duplicates = {c for c in characters if characters.count(c) > 1}
    if duplicates:
        sys.exit("characters mapped twice: %s" % " ".join(sorted(duplicates)))
    return entries


def main():
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.familyname = "KIRN"
    font.fontname = "KIRN"
    font.fullname = "KIRN"
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = "Icons: Material Design Icons (@mdi/svg), Pictogrammers Free License / Apache 2.0"
    font.os2_winascent = ASCENT
    font.os2_windescent = DESCENT
    font.hhea_ascent = ASCENT
    font.hhea_descent = -DESCENT

    space = font.createChar(0x20, "space")
    space.width = EM

    for character, icon, _meaning in read_map():
        name = NEUTRAL_ICON if icon == "neutral" else icon
        path = os.path.join(SVG_DIR, name + ".svg")
        if not os.path.isfile(path):
            sys.exit("no outline %s for %r (run npm ci in %s)" % (path, character, HERE))
        glyph = font.createChar(ord(character))
        glyph.importOutlines(path)
        # fontforge scales the 24-unit grid of the outline to the em, from the descent line to the
        # ascent line, so every icon fills the same square and sits centred on the text line.
        glyph.width = EM
        glyph.removeOverlap()
        glyph.correctDirection()

    font.generate(OUT_FILE)
    print("wrote %s" % OUT_FILE)


main()
