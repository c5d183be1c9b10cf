#!/usr/bin/env python3
"""Writes the house ads: the studio's other games as the desktop shows them, and the list
the game reads (content/ads/house_ads.json).

    python3 tools/gen_ads.py

Deterministic. Plain paths and fills only (SDL_image draws no clipPath). Outputs:
  content/ads/<game>/icon.svg               256x256, the game's icon
  content/ads/<game>/frame<N>.svg           640x360, the short "video" shown in turn
  content/ads/<game>/scroll.svg             1920x360, a wide picture that scrolls past
  content/ads/ui/close.svg, get_it.svg, timer.svg
  content/ads/house_ads.json
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ADS = os.path.join(ROOT, "content", "ads")
STORE = "https://play.google.com/store/apps/details?id=com.dollystudio."


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + "\n".join(body) + "\n</svg>\n")


def write(rel, text):
    path = os.path.join(ADS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def circle(x, y, r, fill, extra=""):
    return f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{fill}"{extra}/>'


def rrect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{extra}/>'


def ellipse(x, y, rx, ry, fill):
    return f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}"/>'


def star(x, y, r, fill):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{x + rr * math.cos(a):.1f},{y + rr * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}"/>'


# ---------------------------------------------------------------- bubble bath pets

def puppy(x, y, s):
    return [
        ellipse(x - 34 * s, y - 18 * s, 16 * s, 30 * s, "#b9825a"),   # ears
        ellipse(x + 34 * s, y - 18 * s, 16 * s, 30 * s, "#b9825a"),
        circle(x, y, 44 * s, "#e8b98c"),
        ellipse(x, y + 16 * s, 22 * s, 15 * s, "#fbe3cc"),
        circle(x - 15 * s, y - 8 * s, 6 * s, "#3b2a2a"),
        circle(x + 15 * s, y - 8 * s, 6 * s, "#3b2a2a"),
        ellipse(x, y + 8 * s, 8 * s, 6 * s, "#3b2a2a"),
        f'<path d="M{x - 9 * s:.1f},{y + 20 * s:.1f} Q{x:.1f},{y + 30 * s:.1f} {x + 9 * s:.1f},{y + 20 * s:.1f}" '
        f'stroke="#3b2a2a" stroke-width="{3 * s:.1f}" fill="none"/>',
    ]


def tub(x, y, w):
    return [
        rrect(x - w / 2, y, w, 70, 30, "#7cc6f2"),
        rrect(x - w / 2 - 8, y - 8, w + 16, 22, 11, "#a9dcfa"),
        rrect(x - w / 2 + 20, y + 66, 18, 24, 6, "#5aa6d6"),
        rrect(x + w / 2 - 38, y + 66, 18, 24, 6, "#5aa6d6"),
    ]


def bubbles(seed, w, h, rise):
    out = []
    for i in range(14):
        bx = (seed * 97 + i * 53) % w
        by = h - ((i * 41 + rise) % h)
        r = 8 + (i * 7) % 14
        out.append(circle(bx, by, r, "#ffffff", ' fill-opacity="0.75" stroke="#bfe6ff" stroke-width="2"'))
    return out


def bubble_frame(n):
    body = [rrect(0, 0, 640, 360, 0, "#fde7f3"), rrect(0, 250, 640, 110, 0, "#f7c6df")]
    body += puppy(320, 170 - (n % 2) * 6, 1.1)
    body += tub(320, 200, 300)
    for i in range(7):
        body.append(circle(200 + i * 40, 200 - (i % 2) * 10, 22, "#ffffff"))
    body += bubbles(3, 640, 360, n * 40)
    return svg(640, 360, body)


def bubble_icon():
    body = [rrect(0, 0, 256, 256, 48, "#fde7f3")]
    body += puppy(128, 110, 1.0)
    body += tub(128, 140, 180)
    for i in range(5):
        body.append(circle(60 + i * 34, 140 - (i % 2) * 8, 18, "#ffffff"))
    return svg(256, 256, body)


# ---------------------------------------------------------------- star bakery

def cupcake(x, y, s, frosting, sprinkles):
    body = [
        f'<path d="M{x - 60 * s:.1f},{y:.1f} L{x + 60 * s:.1f},{y:.1f} L{x + 42 * s:.1f},{y + 80 * s:.1f} '
        f'L{x - 42 * s:.1f},{y + 80 * s:.1f} Z" fill="#f49ac1"/>',
    ]
    for i in range(5):
        xx = x - 44 * s + i * 22 * s
        body.append(f'<path d="M{xx:.1f},{y + 4 * s:.1f} L{xx + 4 * s:.1f},{y + 76 * s:.1f}" stroke="#e07aa8" '
                    f'stroke-width="{4 * s:.1f}"/>')
    for level in range(frosting):
        r = (58 - level * 14) * s
        body.append(ellipse(x, y - 6 * s - level * 26 * s, r, 22 * s, "#fff4fb" if level % 2 == 0 else "#ffd6ec"))
    colours = ["#ff6fb0", "#7cc6f2", "#ffd166", "#8bd17c"]
    for i in range(sprinkles):
        sx = x - 40 * s + (i * 29) % int(80 * s)
        sy = y - 10 * s - (i * 17) % int(max(1, frosting) * 24 * s)
        body.append(rrect(f"{sx:.1f}", f"{sy:.1f}", f"{10 * s:.1f}", f"{4 * s:.1f}", 2, colours[i % 4]))
    if frosting >= 3:
        body.append(circle(x, y - 6 * s - 3 * 26 * s + 4 * s, 12 * s, "#e63946"))
    return body


def bakery_frame(n):
    body = [rrect(0, 0, 640, 360, 0, "#fff3d6"), rrect(0, 280, 640, 80, 0, "#e9b872")]
    for i in range(6):
        body.append(star(60 + i * 105, 50 + (i % 2) * 26, 14 + (n + i) % 3 * 3, "#ffd166"))
    body += cupcake(320, 200, 1.3, n + 1, n * 6)
    return svg(640, 360, body)


def bakery_icon():
    body = [rrect(0, 0, 256, 256, 48, "#fff3d6")]
    body += cupcake(128, 150, 1.0, 3, 12)
    body.append(star(206, 52, 22, "#ffd166"))
    return svg(256, 256, body)


# ---------------------------------------------------------------- garden friends

def flower(x, y, colour):
    body = [f'<path d="M{x},{y} L{x},{y + 60}" stroke="#5aa05a" stroke-width="6"/>']
    for i in range(6):
        a = i * math.pi / 3
        body.append(circle(x + 16 * math.cos(a), y + 16 * math.sin(a), 12, colour))
    body.append(circle(x, y, 10, "#ffd166"))
    return body


def ladybug(x, y):
    return [
        circle(x + 26, y, 12, "#3b2a2a"),
        ellipse(x, y, 28, 22, "#e63946"),
        f'<path d="M{x},{y - 22} L{x},{y + 22}" stroke="#3b2a2a" stroke-width="3"/>',
        circle(x - 12, y - 8, 5, "#3b2a2a"), circle(x + 10, y + 9, 5, "#3b2a2a"), circle(x - 8, y + 10, 4, "#3b2a2a"),
    ]


def garden_scroll():
    w, h = 1920, 360
    body = [rrect(0, 0, w, h, 0, "#cdeefd")]
    body.append(circle(1700, 70, 44, "#ffd166"))
    for i in range(6):
        body.append(ellipse(160 + i * 330, 70 + (i % 2) * 30, 70, 26, "#ffffff"))
    body.append(f'<path d="M0,260 Q240,190 480,250 T960,250 T1440,250 T1920,240 L1920,360 L0,360 Z" fill="#9ad87f"/>')
    body.append(f'<path d="M0,300 Q320,260 640,300 T1280,300 T1920,295 L1920,360 L0,360 Z" fill="#7cc46a"/>')
    colours = ["#ff6fb0", "#b388eb", "#ffffff", "#ff9f43"]
    for i in range(16):
        body += flower(60 + i * 118, 230 + (i * 37) % 50, colours[i % 4])
    for x in (420, 1100, 1650):
        body += ladybug(x, 300)
    return svg(w, h, body)


def garden_icon():
    body = [rrect(0, 0, 256, 256, 48, "#cdeefd"), rrect(0, 170, 256, 86, 0, "#9ad87f")]
    body += flower(90, 110, "#ff6fb0")
    body += flower(170, 130, "#b388eb")
    body += ladybug(128, 210)
    return svg(256, 256, body)


# ---------------------------------------------------------------- the ad's own buttons

def ui():
    write("ui/close.svg", svg(128, 128, [
        circle(64, 64, 58, "#ffffff"), circle(64, 64, 50, "#ff6fb0"),
        '<path d="M44,44 L84,84 M84,44 L44,84" stroke="#ffffff" stroke-width="14" stroke-linecap="round"/>',
    ]))
    write("ui/get_it.svg", svg(260, 100, [
        rrect(4, 8, 252, 88, 44, "#3f9e4a"), rrect(4, 4, 252, 84, 42, "#5cc46a"),
        f'<path d="M110,22 L110,52 L96,52 L130,78 L164,52 L150,52 L150,22 Z" fill="#ffffff"/>',
        star(60, 46, 20, "#ffd166"), star(200, 46, 20, "#ffd166"),
    ]))
    write("ui/timer.svg", svg(128, 128, [
        circle(64, 64, 58, "#7a4fb8"), circle(64, 64, 48, "#ffffff"),
    ]))


GAMES = [
    {"id": "bubble_pets", "title": "Bubble Bath Pets", "icon": bubble_icon, "frames": [bubble_frame(n) for n in range(4)],
     "fps": 3},
    {"id": "star_bakery", "title": "Star Bakery", "icon": bakery_icon, "frames": [bakery_frame(n) for n in range(3)],
     "fps": 2},
    {"id": "garden_friends", "title": "Garden Friends", "icon": garden_icon, "scroll": garden_scroll(), "seconds": 6},
]


def main():
    ui()
    listing = []
    for g in GAMES:
        gid = g["id"]
        write(f"{gid}/icon.svg", g["icon"]())
        entry = {"title": g["title"], "picture": f"ads/{gid}/icon.svg"}
        if "frames" in g:
            names = []
            for n, frame in enumerate(g["frames"]):
                write(f"{gid}/frame{n + 1}.svg", frame)
                names.append(f"ads/{gid}/frame{n + 1}.svg")
            entry["video"] = {"frames": names, "fps": g["fps"]}
        else:
            write(f"{gid}/scroll.svg", g["scroll"])
            entry["video"] = {"scroll": f"ads/{gid}/scroll.svg", "seconds": g["seconds"]}
        entry["store"] = STORE + gid.replace("_", "")
        listing.append(entry)
    with open(os.path.join(ADS, "house_ads.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(listing, indent=2) + "\n")
    print("house ads written under", ADS)


if __name__ == "__main__":
    main()
