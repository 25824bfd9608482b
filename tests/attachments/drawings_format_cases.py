#!/usr/bin/env python3
"""Writes the expected texts of the drawings format, worked out with the standard library alone:
singles through struct, JSON through json, path coordinates in the general 15-digit format.
Usage: drawings_format_cases.py OUTPUT.json"""
import json
import struct
import sys


def single(value):
    """The double equal to the nearest single-precision value."""
    return struct.unpack('<f', struct.pack('<f', value))[0]


def signed(argb):
    """A 32-bit ARGB colour as the signed integer it reads as."""
    return struct.unpack('<i', struct.pack('<I', argb))[0]


def point(x, y):
    x, y = single(x), single(y)
    return [[x, y], x, y]


def size(w, h):
    return [single(w), single(h)]


def rectangle(left, top, right, bottom):
    values = [single(v) for v in (left, top, right, bottom)]
    return values + [point(left, top), point(right, bottom)]


def coordinate(value):
    text = '%.15g' % single(value)
    return text


def path_text(commands):
    """commands: (letter, x, y) triples, written as the drawings write them."""
    return ''.join('%s%s,%s ' % (letter, coordinate(x), coordinate(y)) for letter, x, y in commands)


def element(path_type, path_data, fore, back, thickness, no_fill, rect):
    return {
        'pathType': path_type,
        'pathData': path_data,
        'foreGroundColor': signed(fore),
        'backGroundColor': signed(back),
        'lineThickness': single(thickness),
        'noFill': no_fill,
        'boundingRectangle': rectangle(*rect),
    }


def link(compare_id, name, x, y):
    return {'areaCompareID': compare_id, 'name': name, 'position': point(x, y), 'scale': size(1, 1)}


# The stroke of three points written as the canvas writes it.
STROKE = path_text([('M', 10, 20), ('L', 30.5, 40), ('L', 12.1, 7)])

DOCUMENT = {
    'drawings': [
        {
            'title': 'Ground floor "east" \\ Küche',
            'id': '{0A1B2C3D-0000-4000-8000-00000000000D}',
            'data': [
                element('path', STROKE, 0xFF000000, 0xFFFFFFFF, 2, False, (0, 0, 0, 0)),
                element('rect', '', 0xFFFF0000, 0x8F00FF00, 0.1, True, (1, 2, 3, 4)),
                element('ellipse', '', 0xFF0000FF, 0xFFFFFF00, 4, False, (50, 60, 20, 10)),
                element('line', '', 0xFF808080, 0xFFFFFFFF, 6, False, (5, 5, 95, 45)),
                element('text', '', 0xFF000000, 0xFFFFFFFF, 1, False, (0, 0, 0, 0)),
                element('stamp', 'M1,1 ', 0xFF000000, 0xFFFFFFFF, 1, False, (0, 0, 0, 0)),
            ],
            'areaLinks': [
                link('{AAAAAAAA-0000-4000-8000-000000000001}', 'Kitchen', 100.25, 80),
                link('', 'Attic', 0.1, 300),
            ],
            'targetSize': size(800, 600),
        },
        {'title': 'New Drawing', 'id': '{0A1B2C3D-0000-4000-8000-00000000000E}', 'data': [], 'areaLinks': [],
         'targetSize': size(0, 0)},
    ]
}

# Path data in the SVG grammar and the text it reads back as, from hand-worked absolute points.
PATHS = [
    ['M10,20 L30.5,40 L12.1,7', STROKE],
    ['M 10 20 L 30.5 40 12.1 7', STROKE],
    ['m10,20 l20.5,20 l-18.4,-33', path_text([('M', 10, 20), ('L', 30.5, 40), ('L', 12.1, 7)])],
    ['M1,1 H5 V7 h-2 v-3 Z', path_text([('M', 1, 1), ('L', 5, 1), ('L', 5, 7), ('L', 3, 7), ('L', 3, 4), ('L', 1, 1)])],
    ['m1,1 2,0 0,2', path_text([('M', 1, 1), ('L', 3, 1), ('L', 3, 3)])],
    ['M-1.5e1,2E0 L.5-.5', path_text([('M', -15, 2), ('L', 0.5, -0.5)])],
    ['', ''],
]

with open(sys.argv[1], 'w', encoding='utf-8') as out:
    json.dump({
        'document': json.dumps(DOCUMENT, ensure_ascii=False, separators=(',', ':')),
        'paths': PATHS,
    }, out, ensure_ascii=False, indent=1)
