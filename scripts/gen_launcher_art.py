#!/usr/bin/env python3
"""Generates the launcher's own pictures into assets/ (binary PPM files
without comment lines). Deterministic: the same bytes on every run. Run by
hand after changing a picture; the results are committed and the build
compiles the card pictures, the rail and the logo into the program.

    python3 scripts/gen_launcher_art.py

    assets/cards/art/{tk1,rqz,tk2,veskar,zorva}.ppm   180 x 240 title pictures
    assets/branding/glimmerak-rail.ppm                320 x 778 main-view rail
    assets/branding/glimmerak-logo.ppm                320 x 320 square logo
    assets/cards/platforms/platforms.ppm              384 x 256 platform atlas
    assets/branding/glimmerak-startup-intro.ppm       480 x 270 intro backdrop

Everything is drawn from plain shapes; nothing is traced from any other
picture. The platform atlas holds six generic machine drawings on black
(black is see-through where the atlas is drawn).
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Picture:
    def __init__(self, w, h, color=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(color) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = [int(c[0]), int(c[1]), int(c[2])]

    def blend(self, x, y, c, a):
        """a in 0..1 toward c."""
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            a = min(a, 1.0)
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(round(p[i] + (c[i] - p[i]) * a))

    def add(self, x, y, c, a):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = min(255, int(round(p[i] + c[i] * a)))

    def rect(self, x0, y0, w, h, c, a=1.0):
        for y in range(max(0, y0), min(self.h, y0 + h)):
            for x in range(max(0, x0), min(self.w, x0 + w)):
                self.blend(x, y, c, a)

    def vgrad(self, x0, y0, w, h, top, bottom):
        for j in range(h):
            t = j / max(1, h - 1)
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            for x in range(x0, x0 + w):
                self.set(x, y0 + j, c)

    def disc(self, cx, cy, r, c, a=1.0, soft=1.0):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, (r - d) / soft + 0.5))
                self.blend(x, y, c, a * cover)

    def glow(self, cx, cy, r, c, strength):
        for y in range(int(cy - r), int(cy + r + 1)):
            for x in range(int(cx - r), int(cx + r + 1)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d < 1:
                    self.add(x, y, c, strength * (1 - d) ** 2)

    def polygon(self, pts, c, a=1.0):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(max(0, int(round(xs[k]))), min(self.w, int(round(xs[k + 1])))):
                    self.blend(x, y, c, a)

    def line(self, x0, y0, x1, y1, c, a=1.0, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(int(x - width / 2 + 0.5), int(y - width / 2 + 0.5), width, width, c, a)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.set(ox + x, oy + y, other.get(x, y))

    def save(self, rel):
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = bytearray(b"P6\n%d %d\n255\n" % (self.w, self.h))
        for p in self.px:
            data.extend(bytes(max(0, min(255, v)) for v in p))
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
        print("%s %dx%d" % (rel, self.w, self.h))


class Random:
    """A small linear congruential generator, so the pictures never depend
    on Python's own generator."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s >> 8

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / float(1 << 24))


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def stone_corridor(pic, vx, vy, wall, floor, mortar, rnd, depth=7):
    """A corridor in perspective toward (vx, vy): floor, two walls and the
    block joints on them."""
    w, h = pic.w, pic.h
    pic.polygon([(0, h), (w, h), (vx + 22, vy + 20), (vx - 22, vy + 20)], floor)
    pic.polygon([(0, 0), (vx - 22, vy - 30), (vx - 22, vy + 20), (0, h)], wall)
    pic.polygon([(w, 0), (vx + 22, vy - 30), (vx + 22, vy + 20), (w, h)], mix(wall, (0, 0, 0), 0.25))
    for k in range(1, depth + 1):
        t = (k / (depth + 1)) ** 1.6
        xl = t * (vx - 22)
        xr = w - t * (w - vx - 22)
        top_l, bot_l = t * (vy - 30), h - t * (h - vy - 20)
        pic.line(xl, top_l, xl, bot_l, mortar, 0.8)
        pic.line(xr, top_l, xr, bot_l, mortar, 0.8)
        pic.line(xl, bot_l, xr, bot_l, mortar, 0.5)
    for row in range(1, 9):
        s = row / 9.0
        pic.line(0, h * s, vx - 22, vy - 30 + 50 * s, mortar, 0.45)
        pic.line(w, h * s, vx + 22, vy - 30 + 50 * s, mortar, 0.45)
    for _ in range(260):
        x, y = int(rnd.uniform(0, w)), int(rnd.uniform(0, h))
        pic.blend(x, y, (0, 0, 0), rnd.uniform(0.05, 0.25))


def card_tk1():
    pic = Picture(180, 240)
    rnd = Random(11)
    pic.vgrad(0, 0, 180, 240, (54, 34, 22), (14, 12, 16))
    stone_corridor(pic, 90, 118, (70, 52, 38), (40, 30, 24), (24, 16, 12), rnd)
    pic.rect(70, 84, 40, 54, (10, 8, 10))
    pic.glow(90, 104, 46, (255, 190, 90), 0.9)
    # A cut gem floating in the doorway: the relic the hall is built around.
    gem = [(90, 80), (104, 98), (90, 128), (76, 98)]
    pic.polygon(gem, (250, 214, 120))
    pic.polygon([(90, 80), (104, 98), (90, 102)], (255, 240, 190))
    pic.polygon([(76, 98), (90, 102), (90, 128)], (200, 140, 60))
    for x in (34, 146):
        pic.rect(x - 2, 96, 4, 30, (60, 40, 24))
        pic.glow(x, 92, 22, (255, 150, 60), 0.8)
        pic.disc(x, 92, 3, (255, 220, 140))
    return pic


def card_rqz():
    pic = Picture(180, 240)
    rnd = Random(23)
    pic.vgrad(0, 0, 180, 240, (70, 22, 26), (16, 8, 12))
    stone_corridor(pic, 90, 112, (72, 34, 34), (40, 20, 22), (26, 10, 12), rnd)
    pic.rect(66, 76, 48, 60, (12, 6, 8))
    pic.glow(90, 104, 52, (255, 70, 60), 0.9)
    # A ring of stones around a burning orb.
    for k in range(8):
        a = k * math.pi / 4
        pic.disc(90 + 26 * math.cos(a), 104 + 26 * math.sin(a), 4, (120, 90, 80))
    pic.disc(90, 104, 13, (255, 110, 80))
    pic.disc(86, 100, 5, (255, 210, 170))
    for i in range(30):
        x, y = rnd.uniform(20, 160), rnd.uniform(150, 230)
        pic.add(int(x), int(y), (255, 90, 60), 0.6)
    return pic


def card_tk2():
    pic = Picture(180, 240)
    rnd = Random(37)
    pic.vgrad(0, 0, 180, 240, (22, 52, 84), (6, 14, 28))
    for _ in range(70):
        pic.add(int(rnd.uniform(0, 180)), int(rnd.uniform(0, 120)), (200, 220, 255), rnd.uniform(0.2, 0.8))
    pic.disc(132, 46, 16, (230, 236, 220))
    pic.disc(138, 42, 14, (22, 52, 84), 0.9)
    # Rolling hills and a line of trees under the moon.
    for x in range(180):
        hill = 150 + 10 * math.sin(x / 23.0) + 6 * math.sin(x / 9.0 + 1)
        for y in range(int(hill), 240):
            pic.set(x, y, mix((24, 48, 44), (8, 16, 18), (y - hill) / 90.0))
    for k in range(9):
        x = 12 + k * 20 + rnd.uniform(-4, 4)
        base = 150 + 10 * math.sin(x / 23.0)
        hgt = rnd.uniform(26, 44)
        pic.polygon([(x, base - hgt), (x + 9, base + 2), (x - 9, base + 2)], (14, 36, 34))
    # A stone arch in the foreground, the way out of the old dungeon.
    pic.rect(0, 0, 22, 240, (40, 44, 54))
    pic.rect(158, 0, 22, 240, (34, 38, 48))
    pic.rect(0, 0, 180, 18, (40, 44, 54))
    for y in range(0, 240, 16):
        pic.line(0, y, 22, y, (20, 22, 30))
        pic.line(158, y + 8, 180, y + 8, (18, 20, 28))
    pic.glow(90, 200, 60, (120, 190, 230), 0.25)
    return pic


def card_veskar():
    pic = Picture(180, 240)
    rnd = Random(41)
    pic.vgrad(0, 0, 180, 240, (34, 48, 44), (10, 14, 14))
    for _ in range(50):
        pic.add(int(rnd.uniform(0, 180)), int(rnd.uniform(0, 110)), (200, 230, 210), rnd.uniform(0.1, 0.5))
    # A lone tower on a crag with a lit window and a stair winding up.
    pic.polygon([(0, 240), (0, 196), (50, 176), (90, 184), (140, 170), (180, 190), (180, 240)], (22, 28, 26))
    pic.rect(66, 70, 48, 112, (58, 62, 68))
    pic.polygon([(60, 72), (90, 30), (120, 72)], (86, 74, 64))
    for y in range(80, 180, 12):
        pic.line(66, y, 114, y, (40, 44, 50))
    pic.rect(84, 96, 12, 18, (250, 214, 120))
    pic.glow(90, 105, 30, (255, 200, 110), 0.5)
    for s in range(6):
        pic.rect(40 + 12 * s, 222 - 8 * s, 22, 4, (76, 60, 42))
    pic.glow(90, 60, 80, (120, 200, 150), 0.15)
    return pic


def card_zorva():
    pic = Picture(180, 240)
    rnd = Random(53)
    pic.vgrad(0, 0, 180, 240, (40, 26, 82), (8, 10, 30))
    stone_corridor(pic, 90, 120, (44, 34, 78), (24, 20, 46), (14, 10, 30), rnd)
    for k, (x, hgt) in enumerate([(62, 60), (84, 84), (104, 70), (120, 46)]):
        pic.polygon([(x, 170 - hgt), (x + 9, 170), (x - 9, 170)], (170, 120, 250))
        pic.polygon([(x, 170 - hgt), (x + 9, 170), (x, 170)], (120, 80, 200))
    pic.glow(90, 130, 60, (190, 120, 255), 0.6)
    return pic


def rail():
    pic = Picture(320, 778)
    rnd = Random(71)
    pic.vgrad(0, 0, 320, 778, (28, 16, 30), (8, 6, 12))
    for _ in range(180):
        pic.add(int(rnd.uniform(0, 320)), int(rnd.uniform(0, 330)), (230, 210, 190), rnd.uniform(0.1, 0.7))
    # A tall gate in a cliff, lit from inside, with a stair leading up.
    pic.polygon([(0, 778), (0, 250), (60, 230), (110, 280), (130, 200), (190, 210), (214, 270),
                 (260, 232), (320, 260), (320, 778)], (34, 24, 24))
    for _ in range(900):
        x, y = int(rnd.uniform(0, 320)), int(rnd.uniform(240, 778))
        pic.blend(x, y, (0, 0, 0), rnd.uniform(0.1, 0.35))
    pic.rect(104, 330, 112, 220, (14, 8, 8))
    pic.disc(160, 330, 56, (14, 8, 8))
    pic.glow(160, 420, 150, (255, 140, 50), 0.85)
    pic.glow(160, 420, 60, (255, 220, 150), 0.7)
    for k in range(12):
        y = 550 + k * 18
        half = 60 + k * 12
        pic.rect(160 - half, y, 2 * half, 10, mix((110, 70, 44), (40, 26, 20), k / 12.0))
        pic.rect(160 - half, y + 10, 2 * half, 3, (18, 12, 10))
    for x in (70, 250):
        pic.rect(x - 4, 400, 8, 70, (50, 34, 22))
        pic.glow(x, 392, 40, (255, 150, 60), 0.9)
        pic.disc(x, 392, 5, (255, 226, 150))
    # A ring of runes over the gate.
    for k in range(16):
        a = math.pi + k * math.pi / 15
        x, y = 160 + 92 * math.cos(a), 330 + 92 * math.sin(a)
        pic.line(x - 3, y - 4, x + 3, y + 4, (232, 184, 88), 0.8, 2)
    for _ in range(120):
        x, y = rnd.uniform(40, 280), rnd.uniform(200, 560)
        pic.add(int(x), int(y), (255, 160, 70), rnd.uniform(0.3, 0.9))
    return pic


def logo():
    pic = Picture(320, 320, (10, 9, 18))
    pic.glow(160, 160, 160, (120, 80, 40), 0.5)
    pic.disc(160, 160, 138, (232, 184, 88))
    pic.disc(160, 160, 128, (18, 14, 30))
    pic.disc(160, 160, 118, (232, 184, 88), 0.25)
    pic.disc(160, 160, 112, (18, 14, 30))
    # The faceted gem the program is named for.
    top, right, bottom, left = (160, 52), (236, 142), (160, 272), (84, 142)
    pic.polygon([top, right, bottom, left], (250, 210, 120))
    pic.polygon([top, right, (160, 152)], (255, 240, 200))
    pic.polygon([top, (160, 152), left], (250, 222, 150))
    pic.polygon([left, (160, 152), bottom], (200, 136, 56))
    pic.polygon([right, bottom, (160, 152)], (170, 104, 40))
    pic.line(84, 142, 236, 142, (255, 246, 220), 0.7, 2)
    pic.glow(132, 110, 40, (255, 255, 240), 0.6)
    return pic


def platform_atlas():
    """Six generic machines on black, each on a 128 x 128 tile: row 0 a tower
    computer, a desktop computer with monitor, a keyboard computer; row 1 a
    second keyboard computer, a disc console, a small card console."""
    atlas = Picture(384, 256)

    def tower(p):
        p.rect(34, 18, 60, 92, (200, 200, 206))
        p.rect(38, 22, 52, 84, (176, 178, 186))
        p.rect(44, 30, 40, 8, (60, 62, 70))
        p.rect(44, 44, 40, 8, (60, 62, 70))
        p.rect(46, 60, 20, 2, (90, 92, 100))
        p.disc(76, 90, 4, (120, 220, 120))
        p.rect(30, 108, 68, 6, (140, 140, 150))

    def desktop(p):
        p.rect(20, 16, 88, 66, (214, 208, 190))
        p.rect(28, 22, 72, 52, (30, 60, 90))
        p.rect(32, 26, 64, 44, (60, 120, 170))
        p.rect(54, 82, 20, 8, (190, 184, 168))
        p.rect(14, 90, 100, 20, (214, 208, 190))
        p.rect(20, 96, 40, 3, (90, 90, 90))
        p.rect(20, 102, 88, 4, (120, 120, 120))

    def keyboard_computer(p, body, keys):
        p.polygon([(10, 70), (118, 70), (124, 106), (4, 106)], body)
        for row in range(3):
            for col in range(12):
                p.rect(16 + col * 8 + row * 2, 76 + row * 9, 6, 6, keys)
        p.rect(30, 100, 60, 3, keys)
        p.rect(26, 24, 76, 42, (70, 70, 78))
        p.rect(32, 28, 64, 34, (40, 120, 160))

    def disc_console(p):
        p.rect(14, 40, 100, 60, (70, 72, 84))
        p.rect(18, 44, 92, 52, (96, 98, 112))
        p.disc(64, 70, 22, (40, 42, 50))
        p.disc(64, 70, 18, (190, 200, 214))
        p.disc(64, 70, 5, (40, 42, 50))
        p.rect(90, 84, 14, 6, (200, 60, 60))

    def card_console(p):
        p.rect(24, 44, 80, 50, (220, 220, 226))
        p.rect(28, 48, 72, 42, (196, 196, 204))
        p.rect(40, 30, 48, 16, (230, 180, 60))
        p.rect(44, 33, 40, 10, (250, 220, 120))
        p.rect(36, 80, 20, 4, (60, 60, 70))
        p.disc(90, 66, 4, (200, 60, 60))

    tiles = [
        (0, 0, tower),
        (128, 0, desktop),
        (256, 0, lambda p: keyboard_computer(p, (200, 196, 184), (120, 116, 106))),
        (0, 128, lambda p: keyboard_computer(p, (226, 222, 210), (150, 150, 146))),
        (128, 128, disc_console),
        (256, 128, card_console),
    ]
    for ox, oy, draw in tiles:
        tile = Picture(128, 128)
        draw(tile)
        atlas.blit(tile, ox, oy)
    return atlas


def intro_backdrop():
    pic = Picture(480, 270)
    rnd = Random(97)
    pic.vgrad(0, 0, 480, 270, (26, 20, 30), (10, 8, 12))
    stone_corridor(pic, 318, 120, (54, 42, 40), (30, 24, 22), (18, 12, 12), rnd, depth=9)
    pic.rect(300, 70, 36, 64, (10, 6, 6))
    pic.glow(318, 100, 90, (255, 130, 50), 0.9)
    pic.glow(318, 100, 30, (255, 220, 150), 0.8)
    for x in (230, 406):
        pic.rect(x - 3, 96, 6, 34, (50, 34, 22))
        pic.glow(x, 90, 30, (255, 150, 60), 0.8)
        pic.disc(x, 90, 3, (255, 226, 150))
    return pic


def main():
    for name, draw in (("tk1", card_tk1), ("rqz", card_rqz), ("tk2", card_tk2), ("veskar", card_veskar),
                       ("zorva", card_zorva)):
        draw().save("assets/cards/art/%s.ppm" % name)
    rail().save("assets/branding/glimmerak-rail.ppm")
    logo().save("assets/branding/glimmerak-logo.ppm")
    platform_atlas().save("assets/cards/platforms/platforms.ppm")
    intro_backdrop().save("assets/branding/glimmerak-startup-intro.ppm")


if __name__ == "__main__":
    main()
