#!/usr/bin/env python3
"""Writes the four looping water frames (assets/sprites/tiles/water_0..3.svg).

Every pattern repeats every 64 px across the 128 px tile, so tiles join without a seam;
each frame moves the ripples a quarter of that period (alternating direction per row) and
lifts the surf line a little, so frame 3 leads back into frame 0.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "sprites", "tiles")
PERIOD = 64

def ripple_row(y, phase, width, opacity, stroke):
    parts = []
    x = -PERIOD + phase % PERIOD
    while x < 128 + PERIOD:
        x0, x1 = x - width / 2, x + width / 2
        parts.append(f"M{x0:.1f} {y:.1f} Q{x:.1f} {y + width * 0.22:.1f} {x1:.1f} {y:.1f}")
        x += PERIOD
    return (f'  <path d="{" ".join(parts)}" fill="none" stroke="#FFFFFF" stroke-opacity="{opacity}" '
            f'stroke-width="{stroke}" stroke-linecap="round"/>')

def surf_line(y, amp, phase):
    pts = []
    step = 4
    for i in range(0, 128 + step, step):
        yy = y + amp * math.sin((i + phase) / 16.0 * math.pi)
        pts.append(f"{i:.0f} {yy:.2f}")
    return "M" + " L".join(pts)

def frame(n):
    lift = 2.0 * math.sin(n * math.pi / 2)
    shift = 16 * n
    rows = [
        ripple_row(50, shift, 22, 0.55, 3.2),
        ripple_row(64, -shift + 32, 18, 0.45, 3.0),
        ripple_row(82, shift + 12, 24, 0.35, 3.0),
        ripple_row(100, -shift + 44, 16, 0.25, 2.6),
        ripple_row(116, shift + 24, 20, 0.15, 2.4),
    ]
    glints = []
    for i, (gx, gy) in enumerate([(20, 58), (52, 72), (84, 56), (116, 74)]):
        on = (i + n) % 4
        r = [1.8, 1.2, 0.6, 0.0][on]
        if r > 0:
            glints.append(f'  <circle cx="{gx}" cy="{gy}" r="{r}" fill="#FFFFFF" fill-opacity="0.8"/>')
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Water under the island's edge, frame {n} of 4 (loops). Tiles seamlessly side by side and
     fades out downwards into the sea of the background. -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="sea" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="128">
      <stop offset="0" stop-color="#2FA6D2" stop-opacity="0.9"/>
      <stop offset="0.45" stop-color="#39B0D9" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#4BBDE0" stop-opacity="0"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="128" height="128" fill="url(#sea)"/>
  <path d="{surf_line(40 + lift, 1.6, shift)} L128 46 L0 46 Z" fill="#FFFFFF" fill-opacity="0.18"/>
  <path d="{surf_line(42 + lift, 1.6, shift)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="2.4" stroke-linecap="round"/>
{chr(10).join(rows)}
{chr(10).join(glints)}
</svg>
'''

for n in range(4):
    with open(os.path.join(OUT, f"water_{n}.svg"), "w") as f:
        f.write(frame(n))
