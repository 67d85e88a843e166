"""The screenshots: a view of the level with the weapon, the status bar and a message,
as the game would show them on a 320 x 240 screen.
"""

import numpy as np

import font
import hud
import level
import raycaster

SCREEN_W, SCREEN_H = 320, 240
BAR_H = 36

# view name -> how the player stands there
SHOTS = {
    "street": dict(weapon="shotgun", flash=False, health=100, armor=45, ammo=32, slot=3,
                   keys=(0, 1, 0), message="PICKED UP A MEDKIT."),
    "hall": dict(weapon="pistol", flash=True, health=87, armor=100, ammo=48, slot=2,
                 keys=(1, 1, 0), message=None),
    "corridor": dict(weapon="cannon", flash=False, health=34, armor=0, ammo=120, slot=6,
                     keys=(1, 1, 0), message="YOU NEED THE RED KEY"),
    "bay": dict(weapon="pistol", flash=False, health=100, armor=0, ammo=50, slot=2,
                keys=(0, 0, 0), message=None),
    "warehouse": dict(weapon="shotgun", flash=False, health=62, armor=25, ammo=17, slot=3,
                      keys=(1, 0, 0), message=None),
}


def screenshot(lv, ts, sprites, name):
    cfg = SHOTS[name]
    vh = SCREEN_H - BAR_H
    rgb, _, light = raycaster.render(lv, ts, sprites, level.VIEWS[name], SCREEN_W, vh)
    gun = hud.WEAPONS[cfg["weapon"]](SCREEN_W, vh, cfg["flash"])
    gl = max(0.45, min(1.0, light * 1.1)) if not cfg["flash"] else 1.0
    rgb = hud.composite(rgb, gun.reduce(), gl)
    if cfg["message"]:
        font.draw_pixels(rgb, cfg["message"], 3, 3, np.array((232, 200, 96)), shadow=np.zeros(3))
    bar = hud.status_bar(SCREEN_W, BAR_H, cfg["health"], cfg["armor"], cfg["ammo"], cfg["slot"],
                         cfg["keys"])
    return np.clip(np.concatenate([rgb, bar], axis=0), 0, 255)


def poster_view(lv, ts, sprites, w, h):
    rgb, _, _ = raycaster.render(lv, ts, sprites, level.VIEWS["poster"], w, h)
    return rgb
