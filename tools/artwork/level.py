"""The gromel level: a street, a tech hall, a dark corridor, a warehouse and a bay,
laid out on one 64 x 64 grid, and the camera positions of the screenshots.
"""

from raycaster import SKY, Level, View

MAP_W, MAP_H = 64, 96
BAY_Y = 46
OUT = 1024.0  # ceiling height of the open sky


def build(ts):
    W, F = ts.wall, ts.flat
    lv = Level(MAP_W, MAP_H, W("BRICK"))
    lv.region(0, 0, MAP_W, MAP_H, ctex=SKY, light=0.8)
    _street(lv, W, F)
    _hall(lv, W, F)
    _corridor(lv, W, F)
    _warehouse(lv, W, F)
    _bay(lv, W, F)
    return lv


def _building(lv, x0, y0, x1, y1, height, facade, shop=None, light=0.85):
    lv.region(x0, y0, x1, y1, floor=height, ceil=OUT, ctex=SKY, wall=facade, light=light)
    if shop is not None:
        lv.region(x0, y0, x1, y1, base=(shop, 64.0))


def _street(lv, W, F):
    # outdoors: x 0..17, y 0..45
    lv.region(0, 0, 18, 46, floor=0.0, ceil=OUT, ctex=SKY, ftex=F("ASPHALT"), light=0.9)
    lv.region(8, 0, 9, 46, ftex=F("ROADLINE"))
    for x0 in (4, 11):
        lv.region(x0, 0, x0 + 2, 46, floor=8.0, ftex=F("SLABS"), wall=W("CURB"))
    # west side, north to south
    _building(lv, 0, 0, 4, 8, 256.0, W("FACADE1"), W("SHOP1"))
    _building(lv, 0, 8, 4, 14, 160.0, W("FACADE2"), W("SHOP2"))
    _building(lv, 0, 14, 4, 21, 320.0, W("FACADE3"))
    lv.region(0, 21, 4, 23, floor=8.0, ftex=F("SLABS"), wall=W("CURB"))  # alley
    _building(lv, 0, 21, 1, 23, 96.0, W("BRICKDARK"))
    _building(lv, 0, 23, 4, 32, 192.0, W("FACADE4"), W("SHOP1"))
    _building(lv, 0, 32, 4, 46, 224.0, W("FACADE1"), W("SHOP2"))
    # east side
    _building(lv, 13, 0, 18, 6, 192.0, W("FACADE2"))
    _building(lv, 13, 6, 18, 15, 288.0, W("FACADE1"), W("SHOP2"))
    _building(lv, 13, 15, 18, 19, 128.0, W("BRICKDARK"), W("SHOP1"))
    _building(lv, 14, 15, 18, 19, 352.0, W("FACADE3"))
    _building(lv, 13, 19, 18, 30, 224.0, W("FACADE4"), W("SHOP1"))
    _building(lv, 13, 30, 18, 46, 176.0, W("FACADE2"), W("SHOP2"))
    # the tower that closes the street
    _building(lv, 4, 0, 13, 1, 448.0, W("FACADE3"), W("DOOR"))
    _building(lv, 6, 1, 11, 2, 24.0, W("CONCRETE"))
    # things
    for y in (4.5, 12.5, 20.5, 28.5, 36.5):
        lv.sprites.append((5.1, y, None, "LAMP", 1.0))
        lv.sprites.append((11.9, y + 4, None, "LAMP", 1.0))
    lv.sprites += [
        (6.7, 38.6, None, "CAR", 1.0),
        (10.4, 30.0, None, "CAR", 1.0),
        (11.75, 41.4, None, "BARREL", 1.0),
        (11.4, 41.9, None, "BARREL", 1.0),
        (10.0, 42.6, None, "CONE", 1.0),
        (10.4, 42.1, None, "CONE", 1.0),
        (9.3, 40.4, None, "TROOPERFIRE", 1.0),
        (7.6, 35.5, None, "TROOPER", 1.0),
        (8.75, 42.2, 36.0, "FIREBALL", 1.0),
        (6.9, 26.0, None, "BOOM", 1.6),
        (5.4, 42.8, None, "MEDKIT", 1.0),
    ]


def _hall(lv, W, F):
    # tech hall: open x 21..35, y 4..18; door corridor north of it
    lv.region(20, 0, 37, 20, ctex=F("CEIL"), light=0.8)
    lv.solid(20, 0, 37, 20, W("METAL"))
    for x in range(20, 37):
        for y in (3, 18):
            lv.region(x, y, x + 1, y + 1, wall=W("TECH1") if x % 3 == 0 else W("METAL"))
    for y in range(3, 19):
        lv.region(20, y, 21, y + 1, wall=W("TECH2") if y % 4 == 1 else W("METALDARK"))
        lv.region(36, y, 37, y + 1, wall=W("TECH1") if y % 4 == 2 else W("METAL"))
    lv.region(21, 4, 36, 18, floor=0.0, ceil=136.0, ftex=F("TILES"), ctex=F("CEIL"), light=0.78,
              tint=(0.86, 0.96, 1.12))
    for x in range(22, 36, 3):
        for y in range(5, 18, 3):
            lv.region(x, y, x + 1, y + 1, ctex=F("CEILLIGHT"), light=0.95)
    # raised platform with steps in front and lamps at its corners
    lv.region(26, 8, 31, 12, floor=24.0, ftex=F("TREAD"), wall=W("HAZARD"))
    lv.region(27, 12, 30, 13, floor=12.0, ftex=F("TREAD"), wall=W("HAZARD"))
    # the reactor console in the middle of the platform
    lv.region(28, 9, 30, 11, floor=24.0, ceil=24.0, wall=W("TECH2"))
    lv.region(28, 9, 29, 10, wall=W("TECH1"))
    # balcony along the north wall, reached by stairs on the west
    lv.region(21, 4, 36, 6, floor=56.0, ftex=F("GRATE"), wall=W("METALDARK"), ceil=136.0)
    for i, y in enumerate((8, 7, 6)):
        lv.region(22, y, 24, y + 1, floor=14.0 * (i + 1), ftex=F("TREAD"), wall=W("HAZARD"))
    # pillars
    for (x, y) in ((24, 9), (33, 9), (24, 14), (33, 14)):
        lv.solid(x, y, x + 1, y + 1, W("BEAM"))
    # a door through the north wall onto a bright corridor
    lv.region(28, 1, 30, 4, floor=56.0, ceil=128.0, ftex=F("TREAD"), ctex=F("CEILLIGHT"), light=1.0,
              wall=W("DOOR"))
    lv.region(28, 3, 30, 4, wall=W("DOOR"))
    lv.region(28, 1, 30, 2, floor=56.0, ceil=56.0)
    lv.sprites += [
        (30.55, 11.3, 24.0, "TROOPERFIRE", 1.0),
        (25.2, 5.0, 56.0, "TROOPER", 1.0),
        (26.3, 8.3, 24.0, "TECHLAMP", 1.0),
        (30.7, 8.3, 24.0, "TECHLAMP", 1.0),
        (26.3, 11.7, 24.0, "TECHLAMP", 1.0),
        (30.7, 11.7, 24.0, "TECHLAMP", 1.0),
        (34.4, 16.6, None, "BARREL", 1.0),
        (34.8, 16.2, None, "BARREL", 1.0),
        (31.5, 15.5, None, "MEDKIT", 1.0),
    ]


def _corridor(lv, W, F):
    lv.solid(39, 0, 46, 46, W("METALDARK"))
    lv.region(39, 0, 46, 46, ctex=F("METALCEIL"), light=0.3)
    lv.region(41, 7, 44, 45, floor=0.0, ceil=96.0, ftex=F("GRATE"), ctex=F("METALCEIL"),
              light=0.28, wall=W("METALDARK"))
    lv.region(42, 7, 43, 45, floor=-16.0, ftex=F("SLIME"), light=0.45, tint=(0.8, 1.0, 0.7))
    for y in range(7, 45):
        lv.region(40, y, 41, y + 1, wall=W("PIPES") if y % 6 else W("LIGHTSTRIP"))
        lv.region(44, y, 45, y + 1, wall=W("PIPES") if (y + 3) % 6 else W("LIGHTSTRIP"))
    for y in range(8, 45, 6):
        lv.region(41, y, 44, y + 1, ctex=F("CEILLIGHT"), light=0.72)
        lv.region(42, y, 43, y + 1, light=0.8)
    # alcoves with consoles
    for y in (12, 32):
        lv.region(40, y, 41, y + 2, floor=8.0, ceil=80.0, ftex=F("TREAD"), ctex=F("METALCEIL"),
                  light=0.5, wall=W("METALDARK"))
        lv.region(39, y, 40, y + 2, wall=W("TECH2"))
    # the red room at the end
    lv.region(40, 1, 45, 7, floor=0.0, ceil=128.0, ftex=F("TREAD"), ctex=F("METALCEIL"), light=0.85,
              tint=(1.0, 0.38, 0.3))
    for x in range(39, 46):
        lv.region(x, 0, x + 1, 1, wall=W("REDLIGHT"))
    for y in range(1, 7):
        lv.region(39, y, 40, y + 1, wall=W("REDLIGHT"))
        lv.region(45, y, 46, y + 1, wall=W("REDLIGHT"))
    lv.region(41, 6, 44, 7, ceil=104.0, wall=W("METALDARK"))
    lv.sprites += [
        (42.5, 3.0, None, "TROOPERFIRE", 1.0),
        (41.6, 3.6, None, "BARREL", 1.0),
        (42.5, 14.5, -16.0, "TROOPER", 1.0),
        (43.5, 18.0, None, "BARREL", 1.0),
        (42.45, 17.0, 30.0, "FIREBALL", 1.0),
    ]


def _warehouse(lv, W, F):
    lv.solid(46, 0, 64, 23, W("CONCRETE"))
    lv.region(46, 0, 64, 23, ctex=F("METALCEIL"))
    lv.region(47, 1, 63, 22, floor=0.0, ceil=224.0, ftex=F("CONCRETE"), ctex=F("METALCEIL"), light=0.62)
    for x in (49, 54, 59):
        for y in (3, 9, 15):
            lv.region(x, y, x + 2, y + 2, ctex=F("SKYLIGHT"), ceil=224.0, light=0.95)
    for x in range(47, 63, 4):
        lv.region(x, 0, x + 2, 1, wall=W("METAL"))
    lv.region(53, 0, 55, 1, wall=W("DOOR"))
    crates = [(49, 6, 64), (50, 6, 128), (49, 7, 64), (51, 12, 64), (52, 12, 64), (52, 13, 128),
              (56, 5, 128), (57, 5, 64), (56, 6, 64), (60, 8, 64), (60, 9, 128), (61, 9, 64),
              (48, 15, 128), (48, 16, 64), (57, 17, 64), (58, 17, 64), (61, 3, 192), (61, 4, 128),
              (54, 18, 64), (55, 18, 128), (51, 16, 64)]
    for (x, y, hgt) in crates:
        lv.region(x, y, x + 1, y + 1, floor=float(hgt), ftex=F("CRATETOP"),
                  wall=W("CRATE") if (x + y) % 2 else W("CRATE2"))
    lv.region(55, 11, 59, 15, floor=-8.0, ftex=F("SLIME"), wall=W("HAZARD"), light=0.9,
              tint=(0.75, 1.0, 0.65))
    # the catwalk along the south wall, where the camera stands
    lv.region(47, 20, 50, 22, floor=112.0, ftex=F("GRATE"), wall=W("HAZARD"))
    lv.sprites += [
        (54.0, 13.6, None, "TROOPER", 1.0),
        (52.4, 15.3, None, "TROOPERFIRE", 1.0),
        (56.5, 5.5, 128.0, "TROOPERFIRE", 1.0),
        (53.3, 16.4, None, "BARREL", 1.0),
        (53.7, 16.8, None, "BARREL", 1.0),
        (50.5, 10.5, None, "BOOM", 1.3),
    ]


def _bay(lv, W, F):
    y0, y1 = BAY_Y, MAP_H
    lv.region(0, y0, 64, y1, floor=0.0, ceil=OUT, ctex=SKY, ftex=F("PIER"), light=0.95, wall=W("STONE"))
    # far shore: a skyline on an embankment
    lv.region(0, y0, 64, y0 + 5, floor=16.0, ftex=F("SLABS"), wall=W("STONE"))
    heights = [160, 224, 96, 288, 192, 256, 128, 320, 176, 224, 400, 208, 144, 272, 192, 240]
    facades = ["FACADE1", "FACADE3", "FACADE2", "FACADE4"]
    for i, hgt in enumerate(heights):
        x0 = i * 4
        _building(lv, x0, y0, x0 + 4, y0 + 3, float(hgt), W(facades[i % 4]), light=0.9)
    _building(lv, 30, y0, 33, y0 + 4, 640.0, W("FACADE3"), light=0.9)
    _building(lv, 44, y0, 46, y0 + 4, 480.0, W("FACADE1"), light=0.9)
    # the water
    lv.region(0, y0 + 5, 64, y1 - 4, floor=-24.0, ftex=F("WATER"), wall=W("STONE"), light=1.0)
    # the pier
    lv.region(0, y1 - 4, 64, y1, floor=0.0, ftex=F("PIER"), wall=W("STONE"))
    lv.region(28, y1 - 14, 34, y1, floor=0.0, ftex=F("PIER"), wall=W("STONE"))
    # an island and the stumps of a bridge
    lv.region(16, y0 + 16, 20, y0 + 19, floor=8.0, ftex=F("GRAVEL"), wall=W("STONE"))
    lv.region(17, y0 + 15, 19, y0 + 16, floor=4.0, ftex=F("GRAVEL"), wall=W("STONE"))
    for i, x in enumerate((38, 43, 48, 53)):
        yy = y0 + 12 + i * 3
        lv.region(x, yy, x + 1, yy + 1, floor=128.0 - i * 16, ftex=F("GRAVEL"), wall=W("CONCRETE"))
    lv.sprites += [
        (18.0, y0 + 17.5, 8.0, "TREE", 1.0),
        (33.7, y1 - 13.8, None, "LAMP", 1.0),
        (28.3, y1 - 13.8, None, "LAMP", 1.0),
        (28.3, y1 - 7.8, None, "LAMP", 1.0),
        (28.7, y1 - 12.6, None, "BARREL", 1.0),
        (45.0, y0 + 2.0, 480.0, "BOOM", 3.2),
        (31.5, y0 + 3.2, 640.0, "BOOM", 2.0),
        (9.0, y0 + 1.5, 288.0, "BOOM", 1.8),
        (33.3, y1 - 11.6, None, "CONE", 1.0),
    ]


VIEWS = {
    "street": View(8.35, 44.6, -91.0, fog=5200.0),
    "hall": View(26.2, 16.6, -68.0, fog=2400.0),
    "corridor": View(41.45, 21.6, -87.0, fog=1100.0),
    "bay": View(31.2, 83.4, -97.0, fog=9000.0),
    "warehouse": View(49.8, 20.2, -52.0, fog=2600.0, horizon=0.36),
    "poster": View(29.0, 62.0, -80.0, fov_deg=56.0, horizon=0.84, fog=9000.0,
                   extra=[(31.6, BAY_Y + 3.3, 640.0, "BOOM", 3.0), (28.6, 52.0, 470.0, "FIREBALL", 2.6),
                          (34.5, 50.5, 700.0, "FIREBALL", 2.2), (27.0, BAY_Y + 1.2, 288.0, "BOOM", 2.0)]),
}
