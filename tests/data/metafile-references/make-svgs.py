#!/usr/bin/env python3
"""Writes the ordinary drawings (400 x 300 px SVGs) that export.sh exports as EMF and WMF: a bar
chart, a line chart of 2,000 points, a text page in five fonts, flat-coloured shapes, nested clip
paths, a flow diagram, a map of 300 polygons and dashed strokes. Deterministic: the random parts
are seeded."""
import math
import random
import sys
import os

W, H = 400, 300
OUT = sys.argv[1] if len(sys.argv) > 1 else "."


def svg(name, body, defs=""):
    text = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}px" height="{H}px" '
        f'viewBox="0 0 {W} {H}">\n'
        f"<defs>{defs}</defs>\n"
        f'<rect x="0" y="0" width="{W}" height="{H}" fill="#ffffff"/>\n'
        f"{body}\n</svg>\n"
    )
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def barchart():
    b = []
    b.append('<text x="200" y="28" font-family="Liberation Sans" font-size="20" '
             'font-weight="bold" text-anchor="middle" fill="#222">Sales by quarter</text>')
    # axes
    b.append('<path d="M 50 40 V 250 H 380" fill="none" stroke="#000" stroke-width="2"/>')
    values = [120, 180, 150, 90, 200, 170]
    colours = ["#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b"]
    for i, (v, c) in enumerate(zip(values, colours)):
        x = 65 + i * 52
        b.append(f'<rect x="{x}" y="{250 - v}" width="36" height="{v}" fill="{c}" '
                 f'stroke="#333" stroke-width="1"/>')
        b.append(f'<text x="{x + 18}" y="268" font-family="Liberation Sans" font-size="12" '
                 f'text-anchor="middle" fill="#000">Q{i + 1}</text>')
    for t in range(0, 201, 50):
        y = 250 - t
        b.append(f'<path d="M 44 {y} H 50" stroke="#000" stroke-width="1"/>')
        b.append(f'<text x="40" y="{y + 4}" font-family="Liberation Sans" font-size="11" '
                 f'text-anchor="end" fill="#000">{t}</text>')
    svg("barchart", "\n".join(b))


def linechart():
    rnd = random.Random(7)
    b = []
    for gx in range(60, 381, 40):
        b.append(f'<path d="M {gx} 30 V 260" stroke="#cccccc" stroke-width="1"/>')
    for gy in range(30, 261, 46):
        b.append(f'<path d="M 50 {gy} H 380" stroke="#cccccc" stroke-width="1"/>')
    b.append('<path d="M 50 20 V 260 H 390" fill="none" stroke="#000" stroke-width="2"/>')
    pts = []
    y = 150.0
    for i in range(2000):
        x = 50 + i * 330 / 1999
        y += rnd.uniform(-3, 3) + (150 - y) * 0.01
        pts.append(f"{x:.2f},{y:.2f}")
    b.append(f'<polyline points="{" ".join(pts)}" fill="none" stroke="#1f77b4" '
             'stroke-width="1.5"/>')
    b.append('<text x="215" y="285" font-family="DejaVu Sans" font-size="13" '
             'text-anchor="middle">Time (s)</text>')
    b.append('<text x="50" y="14" font-family="DejaVu Sans" font-size="13">Signal</text>')
    svg("linechart", "\n".join(b))


def textpage():
    b = []
    b.append('<text x="20" y="48" font-family="Liberation Serif" font-size="48px" '
             'fill="#000">Title 36 pt</text>')
    lines = [
        ("Liberation Sans", 16, "#000", "The quick brown fox jumps"),
        ("Liberation Serif", 16, "#800000", "over the lazy dog, 0123456789."),
        ("Liberation Mono", 14, "#000080", "mono: int main() { return 0; }"),
        ("DejaVu Sans", 15, "#006400", "DejaVu Sans: Sphinx of black quartz"),
        ("DejaVu Serif", 15, "#000", "DejaVu Serif: judge my vow."),
        ("Liberation Sans", 24, "#333", "Bold heading"),
        ("Liberation Sans", 11, "#000", "Small print: a longer line of body text."),
    ]
    y = 90
    for fam, size, col, txt in lines:
        weight = ' font-weight="bold"' if txt == "Bold heading" else ""
        b.append(f'<text x="20" y="{y}" font-family="{fam}" font-size="{size}px"{weight} '
                 f'fill="{col}">{txt}</text>')
        y += size + 14
    svg("textpage", "\n".join(b))


def shapes():
    b = []
    b.append('<rect x="20" y="20" width="110" height="80" fill="#e41a1c"/>')
    b.append('<rect x="150" y="20" width="110" height="80" rx="16" fill="#377eb8" '
             'stroke="#000" stroke-width="3"/>')
    b.append('<circle cx="330" cy="60" r="45" fill="#4daf4a"/>')
    b.append('<ellipse cx="75" cy="190" rx="60" ry="35" fill="#984ea3" stroke="#222" '
             'stroke-width="2"/>')
    star = []
    for k in range(10):
        r = 55 if k % 2 == 0 else 22
        a = -math.pi / 2 + k * math.pi / 5
        star.append(f"{205 + r * math.cos(a):.2f},{195 + r * math.sin(a):.2f}")
    b.append(f'<polygon points="{" ".join(star)}" fill="#ff7f00" stroke="#000" '
             'stroke-width="1"/>')
    b.append('<path d="M 280 150 L 380 150 L 330 240 Z" fill="#ffff33" stroke="#a65628" '
             'stroke-width="4"/>')
    b.append('<path d="M 20 270 C 100 220 160 300 240 260 S 360 240 380 280" fill="none" '
             'stroke="#f781bf" stroke-width="6"/>')
    svg("shapes", "\n".join(b))


def clips():
    defs = (
        '<clipPath id="outer"><circle cx="200" cy="150" r="120"/></clipPath>'
        '<clipPath id="inner"><rect x="110" y="60" width="240" height="150"/></clipPath>'
        '<clipPath id="star"><polygon points="60,20 75,65 120,65 85,90 98,135 60,108 '
        '22,135 35,90 0,65 45,65"/></clipPath>'
    )
    b = []
    b.append('<g clip-path="url(#outer)">')
    b.append('<rect x="0" y="0" width="400" height="300" fill="#9ecae1"/>')
    for i in range(0, 400, 30):
        b.append(f'<rect x="{i}" y="0" width="15" height="300" fill="#3182bd"/>')
    b.append('<g clip-path="url(#inner)">')
    b.append('<circle cx="230" cy="130" r="90" fill="#e6550d"/>')
    b.append('<path d="M 100 60 L 360 220" stroke="#000" stroke-width="8"/>')
    b.append('</g></g>')
    b.append('<g transform="translate(270,150)" >'
             '<g clip-path="url(#star)"><rect x="0" y="0" width="120" height="140" '
             'fill="#31a354"/><rect x="0" y="60" width="120" height="20" fill="#fff"/></g></g>')
    svg("clips", "\n".join(b), defs)


def flow():
    defs = ""
    b = []
    boxes = [(20, 30, "Start"), (150, 30, "Load file"), (280, 30, "Parse"),
             (280, 130, "Valid?"), (150, 130, "Draw"), (20, 130, "Report"),
             (150, 230, "End")]
    for x, y, t in boxes:
        b.append(f'<rect x="{x}" y="{y}" width="100" height="44" rx="6" fill="#deebf7" '
                 'stroke="#08519c" stroke-width="2"/>')
        b.append(f'<text x="{x + 50}" y="{y + 27}" font-family="Liberation Sans" '
                 f'font-size="14" text-anchor="middle">{t}</text>')

    def arrow(x1, y1, x2, y2):
        ang = math.atan2(y2 - y1, x2 - x1)
        hx = x2 - 10 * math.cos(ang)
        hy = y2 - 10 * math.sin(ang)
        px, py = -math.sin(ang) * 5, math.cos(ang) * 5
        b.append(f'<path d="M {x1} {y1} L {hx:.2f} {hy:.2f}" stroke="#000" '
                 'stroke-width="2" fill="none"/>')
        b.append(f'<path d="M {x2} {y2} L {hx + px:.2f} {hy + py:.2f} L {hx - px:.2f} '
                 f'{hy - py:.2f} Z" fill="#000"/>')

    arrow(120, 52, 150, 52)
    arrow(250, 52, 280, 52)
    arrow(330, 74, 330, 130)
    arrow(280, 152, 250, 152)
    arrow(150, 152, 120, 152)
    arrow(200, 174, 200, 230)
    b.append('<text x="336" y="110" font-family="Liberation Serif" font-size="12" '
             'font-style="italic">yes</text>')
    svg("flow", "\n".join(b), defs)


def geomap():
    rnd = random.Random(3)
    b = []
    cols, rows = 20, 15
    cw, ch = 380 / cols, 280 / rows
    # jittered lattice: every cell a quadrilateral sharing corners with its neighbours
    corner = {}
    for j in range(rows + 1):
        for i in range(cols + 1):
            jx = 0 if i in (0, cols) else rnd.uniform(-0.3, 0.3) * cw
            jy = 0 if j in (0, rows) else rnd.uniform(-0.3, 0.3) * ch
            corner[(i, j)] = (10 + i * cw + jx, 10 + j * ch + jy)
    palette = ["#fbb4ae", "#b3cde3", "#ccebc5", "#decbe4", "#fed9a6", "#ffffcc", "#e5d8bd"]
    for j in range(rows):
        for i in range(cols):
            p = [corner[(i, j)], corner[(i + 1, j)], corner[(i + 1, j + 1)], corner[(i, j + 1)]]
            pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in p)
            b.append(f'<polygon points="{pts}" fill="{rnd.choice(palette)}" stroke="#555" '
                     'stroke-width="0.8"/>')
    svg("map", "\n".join(b))


def dashes():
    """Dashed, dotted and dash-dot strokes 2-7 px wide with each cap, through corners and around
    curves. Exported as EMF only: WMF has no pens of these (its wide dashed pens draw solid)."""
    b = []
    rows = [  # width, dash array, cap, colour
        (2, "8,4", "butt", "#000"),
        (3, "3,3", "butt", "#c00"),
        (4, "12,4,4,4", "butt", "#00c"),
        (5, "0,10", "round", "#080"),
        (6, "10,8", "square", "#840"),
        (7, "14,7,3,7", "butt", "#066"),
    ]
    for i, (w, arr, cap, col) in enumerate(rows):
        y = 20 + i * 22
        b.append(f'<path d="M 20 {y} H 380" fill="none" stroke="{col}" stroke-width="{w}" '
                 f'stroke-dasharray="{arr}" stroke-linecap="{cap}"/>')
    b.append('<path d="M 20 160 L 110 200 L 200 150 L 290 200 L 380 160" fill="none" '
             'stroke="#000" stroke-width="5" stroke-dasharray="30,8" stroke-linejoin="miter"/>')
    b.append('<rect x="30" y="220" width="150" height="65" rx="18" fill="#e8f0ff" stroke="#609" '
             'stroke-width="3" stroke-dasharray="10,5"/>')
    b.append('<ellipse cx="290" cy="252" rx="85" ry="34" fill="none" stroke="#960" '
             'stroke-width="4" stroke-dasharray="4,12" stroke-linecap="square"/>')
    svg("dashes", "\n".join(b))


for make in (barchart, linechart, textpage, shapes, clips, flow, geomap, dashes):
    make()
