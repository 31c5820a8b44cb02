#!/usr/bin/env python3
"""Writes the 8-bit palette movies ffmpeg has no encoder for, four 32 x 24 frames each of 16
colours, with a palette change (an 'xxpc' chunk) on the way:
  cram8.avi    MS Video 1 at 8 bits ('CRAM'): one- and two-colour blocks, skipped blocks; the
               change sets entries 0-3 before frame 2
  qtrle8.avi   QuickTime RLE at 8 bits ('rle '): runs, copies, skipped pixels, frames that redraw
               only some lines; the change sets entries 8-15 before frame 1
  msrle8.avi   8-bit run-length DIBs (BI_RLE8): runs and literal stretches; the change sets all
               16 entries before frame 3
Both are laid out as ffmpeg's own AVI muxer lays out its palette movies. ffmpeg's decode of them
is the tests' oracle. The outputs are committed, so tests never run this."""
import os
import struct

WIDTH, HEIGHT, FRAMES = 32, 24, 4


def palette(seed):
    return [((i * 53 + seed) % 256, (255 - i * 16 + seed) % 256, (i * 37 + 2 * seed) % 256) for i in range(16)]


def picture(frame):
    """Indices, top row first: blocks of 4 x 4 with a colour each, every other one with a stripe
    of a second colour; the lower half of the picture moves from frame to frame."""
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            bx, by = x // 4, y // 4
            colour = (bx + by * 3 + (frame if by >= 3 else 0)) % 16
            if (bx + by) % 2 == 0 and (x % 4) == (y % 4):
                colour = (colour + 5) % 16
            row.append(colour)
        rows.append(row)
    return rows


def chunk(tag, data):
    return tag + struct.pack('<I', len(data)) + data + (b'\0' if len(data) % 2 else b'')


def riff_list(kind, tag, body):
    return kind + struct.pack('<I', len(body) + 4) + tag + body


def palette_change(first, entries):
    """AVIPALCHANGE: first entry, count, flags, then R, G, B, flags for each."""
    return struct.pack('<BBH', first, len(entries), 0) + b''.join(bytes((r, g, b, 0)) for r, g, b in entries)


def cram8(frame, before):
    """MS Video 1 at 8 bits: blocks from the bottom row of blocks up, left to right; a block's
    pixels from its bottom row up."""
    out = bytearray()
    skipped = 0

    def flush_skip():
        nonlocal skipped
        if skipped:
            out.extend((skipped & 0xFF, 0x84 + (skipped >> 8)))
            skipped = 0

    for by in reversed(range(HEIGHT // 4)):
        for bx in range(WIDTH // 4):
            pixels = [frame[by * 4 + 3 - py][bx * 4 + px] for py in range(4) for px in range(4)]
            if before is not None and pixels == [before[by * 4 + 3 - py][bx * 4 + px] for py in range(4)
                                                 for px in range(4)]:
                skipped += 1
                continue
            flush_skip()
            colours = sorted(set(pixels))
            if len(colours) == 1:
                out.extend((colours[0], 0x80))
                continue
            assert len(colours) == 2
            # A set flag takes the first colour; the last pixel's flag is the code's top bit, clear.
            second = pixels[15]
            first = colours[0] if colours[1] == second else colours[1]
            flags = sum(1 << i for i, p in enumerate(pixels) if p == first)
            out.extend((flags & 0xFF, flags >> 8, first, second))
    flush_skip()
    return bytes(out)


def qtrle8_line(row, skip_groups):
    """One line: a skip byte, then runs of a repeated group of 4 pixels and copies of groups."""
    groups = [tuple(row[i:i + 4]) for i in range(0, WIDTH, 4)]
    out = bytearray((skip_groups + 1,))
    i = skip_groups
    while i < len(groups):
        run = 1
        while i + run < len(groups) and groups[i + run] == groups[i]:
            run += 1
        if run > 1:
            out.extend((256 - run,) + groups[i])
            i += run
            continue
        copy = 1
        while i + copy < len(groups) and groups[i + copy] != groups[i + copy - 1]:
            copy += 1
        out.append(copy)
        for g in groups[i:i + copy]:
            out.extend(g)
        i += copy
    out.append(0xFF)
    return bytes(out)


def qtrle8(frame, before):
    if before is None:
        header, first, lines = struct.pack('>H', 0), 0, HEIGHT
    else:
        changed = [y for y in range(HEIGHT) if frame[y] != before[y]]
        first, lines = changed[0], changed[-1] - changed[0] + 1
        header = struct.pack('>HHHHH', 0x0008, first, 0, lines, 0)
    body = header
    for y in range(first, first + lines):
        skip = 0
        if before is not None:
            while skip < WIDTH // 4 - 1 and frame[y][skip * 4:skip * 4 + 4] == before[y][skip * 4:skip * 4 + 4]:
                skip += 1
        body += qtrle8_line(frame[y], skip)
    return struct.pack('>I', len(body) + 4) + body


def msrle8(frame, before):
    """BI_RLE8: rows from the bottom up, each runs (count, index) and literal stretches (0, count,
    indices, padded to a word), ended by 0 0; the picture by 0 1."""
    out = bytearray()
    for row in reversed(frame):
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and row[x + run] == row[x] and run < 255:
                run += 1
            if run > 1:
                out.extend((run, row[x]))
                x += run
                continue
            end = x + 1
            while end < WIDTH and (end + 1 >= WIDTH or row[end + 1] != row[end]):
                end += 1
            literal = row[x:end]
            if len(literal) < 3:
                for index in literal:
                    out.extend((1, index))
            else:
                out.extend((0, len(literal)))
                out.extend(literal)
                if len(literal) % 2:
                    out.append(0)
            x = end
        out.extend((0, 0))
    out.extend((0, 1))
    return bytes(out)


def write_movie(name, handler, encode, change_at, change_first, change, compression=None):
    start = palette(0)
    frames = [picture(f) for f in range(FRAMES)]
    movi = b''
    index = b''
    for f, rows in enumerate(frames):
        if f == change_at:
            data = palette_change(change_first, change)
            index += b'00pc' + struct.pack('<III', 0x100, 4 + len(movi), len(data))
            movi += chunk(b'00pc', data)
        data = encode(rows, frames[f - 1] if f else None)
        index += b'00dc' + struct.pack('<III', 0x10 if f == 0 else 0, 4 + len(movi), len(data))
        movi += chunk(b'00dc', data)
    largest = WIDTH * HEIGHT * 2
    avih = struct.pack('<IIIIIIIIII16x', 200000, largest * 5, 0, 0x10, FRAMES, 0, 1, largest, WIDTH, HEIGHT)
    strh = struct.pack('<4s4sIHHIIIIIIIIhhhh', b'vids', handler, 0, 0, 0, 0, 1, 5, 0, FRAMES, largest,
                       0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    if compression is None:
        compression = struct.unpack('<I', handler)[0]
    strf = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, compression,
                       WIDTH * HEIGHT, 0, 0, 16, 0) + b''.join(bytes((b, g, r, 0)) for r, g, b in start)
    hdrl = riff_list(b'LIST', b'hdrl',
                     chunk(b'avih', avih) + riff_list(b'LIST', b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
    body = hdrl + riff_list(b'LIST', b'movi', movi) + chunk(b'idx1', index)
    with open(name, 'wb') as out:
        out.write(riff_list(b'RIFF', b'AVI ', body))


os.chdir(os.path.dirname(os.path.abspath(__file__)))
write_movie('cram8.avi', b'CRAM', cram8, 2, 0, palette(101)[:4])
write_movie('qtrle8.avi', b'rle ', qtrle8, 1, 8, palette(57)[8:])
write_movie('msrle8.avi', b'mrle', msrle8, 3, 0, palette(33), compression=1)
