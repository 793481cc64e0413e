#!/usr/bin/env python3
"""Expands the compact level descriptions under tools/levelgen/ into the scene files the game
loads and the recorded solutions that play them.

    tools/levelgen/levelgen.py          write assets/scenes/{Tutorial,Level}.json and
                                        tests/solutions/*.json
    tools/levelgen/levelgen.py --check  exit 1 (and name the files) when a committed file
                                        differs from what the descriptions give now

Standard library only. The description format is in docs/levels.md.
"""

import json
import math
import os
import textwrap
import sys

sys.dont_write_bytecode = True  # the test runs this from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import rigs  # noqa: E402
from generated import write_or_check  # noqa: E402
from rigs import obj, v3  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HERE = os.path.join(ROOT, "tools", "levelgen")

LEVEL_SPACING = 100  # each level sits on its own patch of ground, this far from the next
FPS = 60
# Frames from a NextButton click to the reloaded scene's first frame (1.5 s wait, then the load).
RELOAD_FRAMES = 100


def load(name):
    with open(os.path.join(HERE, name)) as f:
        return json.load(f)


def interstitial_frames():
    """How long the interstitial that opens every even level keeps the screen, from the level's
    load to its close, in frames (the simulated network's settings)."""
    with open(os.path.join(ROOT, "assets", "ads.json")) as f:
        sim = json.load(f)["simulation"]["interstitial"]
    return sim["delayFrames"] + 1 + sim["closeAfterFrames"]


def move_speed(config):
    with open(os.path.join(ROOT, "assets", "data", config + ".json")) as f:
        return json.load(f)["PlayerData"]["moveSpeed"]["minValue"]


# -- one level object ---------------------------------------------------------------------

def level_offset(index):
    return index * LEVEL_SPACING


def level_objects(k, d):
    """The gameplay objects of one level, in the level's own coordinates."""
    objs = [rigs.player(k, d["start"], d.get("startYaw", 0)),
            rigs.camera(k, d.get("cameraAt", [0, 0]), d.get("cameraHeight", 24), d.get("cameraBack", 14),
                        follow={"at": d["start"], "offset": d.get("cameraOffset", rigs.FOLLOW_OFFSET)})]
    for g in d.get("guards", []):
        objs += rigs.guard(k, g["name"], g["route"], speed=g.get("speed", 2),
                           health=g.get("health", 150), wait=g.get("wait", 1.5),
                           attachment=g.get("attachment"), chase=g.get("chase", 3.5),
                           give_up=g.get("giveUp", 12))
    for i, c in enumerate(d.get("cameras", [])):
        objs.append(rigs.cctv(k, f"CCTV{i + 1}", c["at"], c["view"], c.get("yaw", 0)))
    for i, l in enumerate(d.get("lasers", [])):
        objs.append(rigs.laser(k, f"Laser{i + 1}", l["at"], l["width"], l.get("yaw", 0)))
    if "alarm" in d:
        a = d["alarm"]
        objs.append(rigs.alarm(k, a.get("at", [0, 0]), a["disable"]))
        for i, p in enumerate(a.get("plates", [])):
            objs.append(rigs.alarm_plate(k, f"AlarmPlate{i + 1}", p))
    for i, c in enumerate(d.get("coins", [])):
        objs.append(rigs.coin(f"Money{i + 1}", c[:2], c[2]))
    for i, p in enumerate(d.get("keys", [])):
        objs.append(rigs.key(f"Key{i + 1}", p))
    for i, p in enumerate(d.get("doors", [])):
        objs.append(rigs.door(k, f"Door{i + 1}", p))
    for i, p in enumerate(d.get("hacks", [])):
        objs.append(rigs.hacking_point(k, f"HackingPoint{i + 1}", p, d.get("hackReset", 8)))
    for i, z in enumerate(d.get("zones", [])):
        objs.append(rigs.transformation_zone(f"TransformationZone{i + 1}", z[:2], z[2:]))
    for p in d.get("props", []):
        objs.append(rigs.prop(k, p["name"], p["at"], tuple(p.get("size", [1, 1, 1])),
                              p.get("carriable", False), p.get("weapon", False)))
    for i, p in enumerate(d.get("switches", [])):
        objs.append(rigs.plate(k, f"Switch{i + 1}", p, [], []))
    if "exit" in d:
        objs.append(rigs.exit_zone(k, d["exit"], door="hacks" in d))
    if "exitDoorOnly" in d:
        # The door state that the hacking points open, with its zone out of the player's way.
        objs.append(rigs.exit_zone(k, d["exitDoorOnly"], yaw=90))
    if "end" in d:
        objs.append(obj("End", position=v3(*d["end"]), components=[
            rigs.trigger_box([2.4, 2, 2.4], [0, 1, 0]),
            {"type": "TutorialLevelEnd", "TriggerSceneReload": True}], children=rigs.flag_looks()))
    return objs


def architecture(levels):
    """Floors and walls of every level, always active: the navigation mesh is built from them
    when the scene loads, before the level flow picks the level to play."""
    children = []
    for i, d in enumerate(levels):
        ox = level_offset(i)
        w, dd = d["size"]
        parts = [rigs.floor("Floor", [ox, 0], [w, dd])]
        # The outer walls, then the level's own.
        parts += [rigs.wall("WallNorth", [ox, dd / 2 + 0.5], [w + 2, 1]),
                  rigs.wall("WallSouth", [ox, -dd / 2 - 0.5], [w + 2, 1]),
                  rigs.wall("WallEast", [ox + w / 2 + 0.5, 0], [1, dd]),
                  rigs.wall("WallWest", [ox - w / 2 - 0.5, 0], [1, dd])]
        for j, wl in enumerate(d.get("walls", [])):
            parts.append(rigs.wall(f"Wall{j + 1}", [ox + wl[0], wl[1]], wl[2:]))
        children.append(obj(d["name"] + " Architecture", children=parts))
    return obj("Architecture", children=children)


# -- the level scene ----------------------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), at=None, landscape=None):
    """A UI rect; landscape, a placement (side()), is where it goes on a screen wider than tall
    (1920 x 1080 units at the least; upright the UI's screen is 1080 x 1920 at the least)."""
    r = {"type": "UiRect", "anchorMin": list(anchor_min),
         "anchorMax": list(anchor_max or anchor_min), "sizeDelta": list(size)}
    if at:
        r["anchoredPosition"] = list(at)
    if landscape:
        r["landscape"] = [landscape]
    return r


def side(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), at=(0, 0)):
    """A rect's placement on a landscape screen."""
    return rigs.placement(anchor_min, anchor_max or anchor_min, size, at)


FULL = rect((0, 0), (1, 1))
INK = "#e5e9f0"
# The rounded sprite that panels and buttons are drawn with (tools/models/models.py), and the
# border of it kept unscaled.
PANEL = {"sprite": "ui/panel.png", "slice": 36}


def panel_image(color):
    return dict({"type": "Image", "color": color}, **PANEL)


def icon(name, sprite, place, color="#ffffff"):
    return obj(name, components=[place, {"type": "Image", "sprite": f"ui/{sprite}.png", "color": color}])


def label(value, size, color="#ffffff", name="Label", align="MiddleCenter"):
    """A text that fills its parent."""
    return obj(name, components=[rect((0, 0), (1, 1)), {
        "type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}])


def button(name, id, on_click=None, children=None, place=None, color="#4c9be8", caption=None,
           size=72):
    c = {"type": "Button"}
    if on_click:
        c["onClick"] = on_click
    comps = ([place] if place else []) + [panel_image(color), c]
    kids = ([label(caption, size)] if caption else []) + list(children or [])
    return obj(name, id=id, components=comps, children=kids or None)


def text(name, id, value="", place=None, size=48, color="#ffffff", align="MiddleCenter"):
    comps = ([place] if place else []) + [
        {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}]
    return obj(name, id=id, components=comps)


def shade(color):
    return obj("Shade", components=[rect((0, 0), (1, 1)), {"type": "Image", "color": color}])


CARD = [0.1, 0.12, 0.18, 0.92]


def upgrade_entry(type_, key, label, cost, attempts, slot, extra=None, children=()):
    # Entries start hidden: the upgrade manager shows at most two of them.
    comp = {"type": type_, "initialCost": cost, "MaxUpgradeAttemptsCount": attempts,
            "upgradeName": label, "PurchaseButton": key + "Buy", "costText": key + "Cost",
            "UpgradeNameText": key + "Name", "UpgradablevalueText": key + "Value",
            "CurrentSkillLevelText": key + "Level", "FillCircle": key + "Fill"}
    comp.update(extra or {})
    # Four slots in a row: whichever two the manager picks sit side by side.
    place = rect((0.5, 0), (0.5, 0), (250, 460), (-405 + 270 * slot, 230))
    ring = rect((0.5, 0.5), (0.5, 0.5), (170, 170), (0, 70))
    hole = rect((0.5, 0.5), (0.5, 0.5), (138, 138), (0, 70))
    return obj(label, id=key, active=False, components=[place, panel_image(CARD),
                                                        comp], children=[
        text("UpgradeName", key + "Name", label, rect((0, 1), (1, 1), (0, 70), (0, -45)), 36, INK),
        obj("Ring", components=[ring, {"type": "Image", "color": [1, 1, 1, 0.12],
                                       "fillMethod": "Radial360"}]),
        obj("FillCircle", id=key + "Fill", components=[
            ring, {"type": "Image", "color": rigs.GOLD, "fillMethod": "Radial360", "fillAmount": 0}]),
        obj("Hole", components=[hole, {"type": "Image", "color": [0.1, 0.12, 0.18, 1],
                                       "fillMethod": "Radial360"}]),
        text("CurrentSkillLevelText", key + "Level", "1", hole, 40),
        text("UpgradablevalueText", key + "Value", "", rect((0, 0), (1, 0), (0, 50), (0, 185)), 40,
             "#a3e37f"),
        button("Buy " + label, key + "Buy", place=rect((0.5, 0), (0.5, 0), (226, rigs.TOUCH), (0, 85)),
               color="#263246", children=[
                   text("CostText", key + "Cost", str(cost), rect((0, 0), (1, 1)), 44)]),
    ] + list(children))


def upgrade_panel():
    weapons = [obj(w[0], id="ui." + w[0].lower(), active=False) for w in rigs.WEAPONS]
    entries = [
        upgrade_entry("upgrd_CharacterMoveSpeed", "up.move", "Move Speed", 60, 5, 0),
        upgrade_entry("upgrd_ShapeShiftDuration", "up.shift", "Disguise Time", 40, 5, 1),
        upgrade_entry("upgrd_MoveSpeedOnShapeShift", "up.shiftMove", "Disguised Speed", 50, 5, 2),
        upgrade_entry("upgrd_WeaponPower", "up.power", "Weapon Power", 80, 3, 3, {
            "FirstWeapon": "ui.knife", "SecondWeapon": "ui.bat", "ThirdWeapon": "ui.pistol",
            "FourthWeapon": "ui.sniper"}, weapons),
    ]
    # Upright: a row over the start button. On its side: the right of the start screen.
    return obj("Upgrades", components=[
        rect((0, 0), (1, 0), (0, 460), (0, 590), landscape=side((0.46, 0), (1, 0), (0, 460), (0, 490))),
        {"type": "SkillUpgradeManager", "UpgradePanel": "up.panel",
         "UpgradeUIs": [e["id"] for e in entries], "SkipButton": "up.skip"}], children=[
        obj("Upgrade Panel", id="up.panel", active=False, components=[
            FULL, {"type": "UIPopupWindow", "animationDuration": 0.25, "isAnimate": True}],
            children=entries + [button("SkipUpgrades", "up.skip",
                                       place=rect((0.5, 1), (0.5, 1), (400, rigs.TOUCH), (0, 85)),
                                       color=[0, 0, 0, 0.35], caption="SKIP UPGRADES", size=40)]),
    ])


def wheel_angle(seg):
    return (seg["angleFrom"] + seg["angleTo"]) / 2


def wheel_spot(seg, radius):
    a = math.radians(wheel_angle(seg))
    return (round(-math.sin(a) * radius, 1), round(math.cos(a) * radius, 1))


WHEEL_COLOURS = ["#3f7f6e", "#b8814f", "#c4473d", "#b8814f", "#3f7f6e"]


def reward_wheel():
    values = [25, 50, 100, 50, 25]
    step = 180 // len(values) + 1
    segments = [{"RewardValue": v, "angleFrom": i * step, "angleTo": (i + 1) * step}
                for i, v in enumerate(values)]
    return obj("RewardWheel", id="wheel", components=[
        rect((0.5, 0.5), (0.5, 0.5), (400, 400), (0, 40), landscape=side(size=(400, 400), at=(-330, 20))),
        {"type": "RewardWheel", "ArrowAnim": "wheel.arrow", "m_Rewards": segments,
         "sample_RewardValueText": "wheel.sample", "m_RewardValueTextOffset": 120,
         "m_claimRewardButton": "wheel.claim"}], children=[
        obj("Dial", components=[rect(size=(380, 380)),
                                {"type": "Image", "color": [0.1, 0.12, 0.18, 0.92],
                                 "fillMethod": "Radial360"}]),
        # Coloured pies under the values: each turned to start where its segment ends.
        obj("Pies", components=[rect(size=(0, 0))], children=[
            obj(f"Pie{i + 1}", rotation=[0, 0, s["angleTo"]], components=[
                rect(size=(350, 350)),
                {"type": "Image", "color": WHEEL_COLOURS[i % len(WHEEL_COLOURS)], "fillMethod": "Radial360",
                 "fillAmount": round((s["angleTo"] - s["angleFrom"]) / 360, 4)}])
            for i, s in enumerate(segments)]),
        # Each value sits on the dial where the arrow's turn (about z, from straight up) pays it.
        obj("Segments", components=[rect(size=(0, 0))], children=[
            text("SampleValue", "wheel.sample", "", rect(size=(110, 60)), 44, rigs.GOLD)] + [
            obj(f"Value{i + 1}", rotation=[0, 0, wheel_angle(s)],
                components=[rect(size=(110, 60), at=wheel_spot(s, 125)),
                            {"type": "Text", "text": str(s["RewardValue"]), "fontSize": 44,
                             "color": rigs.GOLD, "alignment": "MiddleCenter"}])
            for i, s in enumerate(segments)]),
        # The pointer turns about the dial's middle: its needle fills the sprite's upper half.
        obj("Arrow", id="wheel.arrow", components=[rect(size=(64, 400)),
                                                   {"type": "Image", "color": "#ffffff",
                                                    "sprite": "ui/pointer.png"}]),
        obj("Hub", components=[rect(size=(56, 56)), {"type": "Image", "color": "#e5e9f0",
                                                     "fillMethod": "Radial360"}]),
        button("ClaimButton", "wheel.claim", place=rect((0.5, 0), (0.5, 0), (360, rigs.TOUCH), (0, -85)),
               color="#f0ad4e", caption="CLAIM", size=56),
    ])


def joystick(top):
    # The lower part of the screen: the stick centres where the thumb lands.
    return obj("Joystick", components=[rect((0, 0), (1, top)),
                                       {"type": "Joystick", "floating": True, "radius": 130}])


def failed_panel(title):
    return obj("LevelFailedPanel", id="ui.failed", active=False, components=[
        FULL, {"type": "LevelFailedScreen", "retryButton": "ui.retry"}], children=[
        shade([0.25, 0.05, 0.05, 0.7]),
        text("Title", "ui.failedTitle", title, rect((0, 0.5), (1, 0.5), (0, 200), (0, 200)), 110,
             "#ff7b6b"),
        button("RetryButton", "ui.retry", place=rect(size=(600, 170), at=(0, -150),
                                                     landscape=side(size=(600, 170), at=(0, -200))),
               color="#d9534f", caption="RETRY"),
    ])


def level_ui():
    return obj("UI", layer="UI", components=[{"type": "Canvas"}], children=[
        obj("StartPanel", id="ui.start", components=[FULL], children=[
            shade([0.05, 0.07, 0.12, 0.55]),
            # On its side the title, the level and the start button take the left of the screen.
            text("GameTitle", None, "DECOY", rect((0, 1), (1, 1), (0, 260), (0, -420),
                                                  side((0.08, 1), (0.46, 1), (0, 220), (0, -200))), 150,
                 rigs.GOLD),
            text("Tagline", None, "Sneak past the guards. Reach the exit.",
                 rect((0, 1), (1, 1), (0, 100), (0, -600), side((0.08, 1), (0.46, 1), (0, 100), (0, -360))),
                 46, INK),
            text("LevelText", "ui.levelText", "Level", rect(size=(700, 140), at=(0, 120),
                                                           landscape=side((0.27, 0.5), size=(700, 140),
                                                                          at=(0, 30))), 96),
            # Clear of the banner ad along the bottom (150 units).
            button("TapToStart", "ui.tapToStart",
                   place=rect((0.5, 0), (0.5, 0), (720, 190), (0, 260),
                              side((0.27, 0), size=(720, 190), at=(0, 270))), caption="TAP TO START"),
        ]),
        obj("InGamePanel", id="ui.hud", active=False, components=[FULL], children=[
            rigs.top_bar(rigs.LEVEL_BAR_HEIGHT, rigs.LEVEL_BAR_WIDE),
            joystick(0.6),
            text("Hint", None, "Drag to move \u00b7 tap props to disguise", rigs.HINT_RECT,
                 rigs.HINT_TEXT, INK),
        ]),
        obj("LevelCompletePanel", id="ui.complete", active=False, components=[
            FULL, {"type": "LevelCompleteScreen", "nextButton": "ui.next"}], children=[
            shade([0.05, 0.2, 0.1, 0.7]),
            text("Title", "ui.completeTitle", "LEVEL COMPLETE",
                 rect((0, 0.5), (1, 0.5), (0, 200), (0, 420), side((0, 1), (1, 1), (0, 200), (0, -130))),
                 100, "#a3e37f"),
            reward_wheel(),
            button("NextButton", "ui.next", place=rect(size=(600, 170), at=(0, -420),
                                                       landscape=side(size=(600, 170), at=(380, -60))),
                   color="#5cb85c", caption="NEXT"),
        ]),
        failed_panel("CAUGHT!"),
        obj("CoinPanel", components=[rigs.COIN_PANEL_RECT, panel_image([0, 0, 0, 0.35])], children=[
            icon("CoinIcon", "coin", rect((0, 0.5), (0, 0.5), (56, 56), (40, 0)), rigs.GOLD),
            obj("Coins", id="ui.coins", components=[
                FULL, {"type": "Text", "text": "0", "fontSize": 56, "color": rigs.GOLD,
                       "alignment": "MiddleCenter"},
                {"type": "CoinCounter", "coinText": "ui.coins", "Animate": True}]),
            obj("WatchAd", components=[rigs.WATCH_AD_RECT, panel_image("#8e5bd9"),
                                       {"type": "WatchAdButton"}],
                children=[icon("AdIcon", "ad", rect((0, 0.5), (0, 0.5), (46, 46), (32, 0))),
                          obj("Caption", components=[rect((0, 0), (1, 1), (-52, 0), (26, 0)), {
                              "type": "Text", "text": "WATCH AD", "fontSize": rigs.WATCH_AD_TEXT,
                              "color": "#ffffff", "alignment": "MiddleCenter"}])]),
        ]),
        upgrade_panel(),
    ])


def guide_canvases():
    """The hacking points' guide canvas and the exit arrows' canvas."""
    return [obj("LocationGuide", layer="UI", components=[{"type": "Canvas"}]),
            obj("LocationGuid", layer="UI", components=[{"type": "Canvas"}])]


def shared_objects():
    return [
        obj("EventManager", components=[{"type": "EventManager", "IsActive": True}]),
        obj("Money", components=[{"type": "MoneyCollection"}]),
        obj("Sounds", components=[{"type": "AudioSource"}, rigs.sound_manager()]),
        obj("Ads", components=[{"type": "AdmobAdsScript"}]),
        obj("Analytics", components=[{"type": "FirebaseInit"}]),
    ]


def projectile_templates():
    return [
        obj("Bullet", id="bullet", layer="Projectile", components=[
            {"type": "SphereCollider", "radius": 0.08},
            {"type": "Rigidbody", "useGravity": False},
            {"type": "Bullet", "m_Rigidbody": "bullet", "m_LifeTime": 2}]),
        obj("Projectile", id="projectile", layer="Projectile", components=[
            {"type": "SphereCollider", "radius": 0.15},
            {"type": "Rigidbody", "useGravity": False},
            {"type": "Bullet", "m_Rigidbody": "projectile", "m_LifeTime": 2}]),
        obj("KeyDrop", components=[rigs.trigger_box([1, 2, 1], [0, 1, 0]), {"type": "Key"}]),
        obj("GuideArrow", layer="UI", components=[{"type": "RawImage"}]),
    ]


def level_scene(desc):
    levels = desc["levels"]
    ui = level_ui()
    level_roots = []
    for i, d in enumerate(levels):
        # Switched on by the level flow: only the level being played wakes up.
        level_roots.append(obj(d["name"], id="level" + str(i), position=[level_offset(i), 0, 0],
                               active=False, children=level_objects(d["key"], d)))
    objects = shared_objects() + [
        obj("GameManager", id="flow", components=[
            {"type": "GameManager", "startPanel": "ui.start", "inGamePanel": "ui.hud",
             "levelCompletePanel": "ui.complete", "levelFailedPanel": "ui.failed",
             "levels": ["level" + str(i) for i in range(len(levels))],
             "levelText": "ui.levelText", "ScreenAppearDelay": 1,
             "TapToStartButton": "ui.tapToStart", "playerConfig": "Player"}]),
        obj("PoolManager", components=[
            {"type": "PoolManager", "BulletPrefab": "template:Bullet", "InitialBulletCount": 6,
             "ProjectilesPrefab": "template:Projectile", "InitialProjectilesCount": 4}]),
        ui,
    ] + guide_canvases() + [architecture(levels)] + level_roots
    return {"name": "Level", "templates": projectile_templates(), "objects": objects}


# -- the tutorial scene -------------------------------------------------------------------

def tutorial_scene(desc):
    levels = desc["levels"]
    roots = []
    entries = []
    for i, d in enumerate(levels):
        roots.append(obj(d["name"], id="tut" + str(i), position=[level_offset(i), 0, 0],
                         active=False, children=level_objects(d["key"], d)))
        # The text does not wrap on its own: lines of what fits the screen's width.
        e = {"Level": "tut" + str(i), "videoClip": d["clip"],
             "tutorialText": "\n".join(textwrap.wrap(d["text"], rigs.LESSON_WRAP))}
        for flag in d.get("needs", []):
            e[flag] = True
        entries.append(e)
    objects = shared_objects() + [
        # A guard can catch the player here too: the failed screen's retry reloads the tutorial.
        obj("GameManager", id="flow", components=[
            {"type": "GameManager", "levelFailedPanel": "ui.failed", "ScreenAppearDelay": 1,
             "playerConfig": "Player"}]),
        obj("PoolManager", components=[
            {"type": "PoolManager", "BulletPrefab": "template:Bullet", "InitialBulletCount": 4,
             "ProjectilesPrefab": "template:Projectile", "InitialProjectilesCount": 2}]),
        obj("Tutorial", id="tutorial", components=[
            {"type": "TutorialManager", "tutorialLevels": entries, "videoPlayer": "video",
             "TutorialDescriptionText": "ui.description", "SkipButton": "ui.skip"}]),
        obj("UI", layer="UI", components=[{"type": "Canvas"}], children=[
            rigs.top_bar(rigs.TUTORIAL_BAR_HEIGHT),
            joystick(0.55),
            # The clip plays in its rect, over a dark frame.
            obj("ClipScreen", components=[
                rigs.CLIP_FRAME_RECT,
                {"type": "RawImage", "color": [0, 0, 0, 0.55]}]),
            obj("Video", id="video", components=[
                rigs.CLIP_RECT,
                {"type": "VideoPlayer", "playOnCreate": False, "isLooping": False}]),
            text("Description", "ui.description", "", rigs.LESSON_TEXT_RECT, rigs.LESSON_TEXT,
                 align="MiddleLeft"),
            failed_panel("CAUGHT! TRY AGAIN"),
            button("Skip", "ui.skip", [
                {"target": "tutorial", "component": "TutorialManager",
                 "method": "OnTutorialFollowedSuccessfully"},
                {"target": "tutorial", "component": "TutorialManager", "method": "reloadScene"}],
                place=rigs.SKIP_RECT, color=[0, 0, 0, 0.45],
                caption="SKIP", size=48),
        ]),
    ] + guide_canvases() + [architecture(levels)] + roots
    return {"name": "Tutorial", "templates": projectile_templates(), "objects": objects}


# -- recorded solutions -------------------------------------------------------------------

SCREEN = (1080, 1920)  # the screen the headless runner and the default window give, in units


def find_obj(objs, pred):
    """The first object in scene order (parents before children) that pred accepts."""
    for o in objs:
        if pred(o):
            return o
        found = find_obj(o.get("children", []), pred)
        if found:
            return found
    return None


def component(o, type_):
    return next((c for c in o.get("components", []) if c["type"] == type_), None)


def ui_rects(scene):
    """Where each UI object of the scene's screen canvases is drawn, by name (the first of a
    name in scene order): (x, y, width, height) from the bottom left, as the canvas lays it out."""
    out = {}

    def walk(o, pos, size, pivot):
        for c in o.get("children", []):
            r = component(c, "UiRect")
            if r is None:
                continue  # a plain object: the layout leaves it and its children alone
            amin, amax = r.get("anchorMin", [0.5, 0.5]), r.get("anchorMax", [0.5, 0.5])
            piv, sd = r.get("pivot", [0.5, 0.5]), r.get("sizeDelta", [100, 100])
            ap = r.get("anchoredPosition", [0, 0])
            sz = [sd[i] + size[i] * (amax[i] - amin[i]) for i in range(2)]
            anchor = [amin[i] + (amax[i] - amin[i]) * piv[i] for i in range(2)]
            at = [pos[i] + (anchor[i] - pivot[i]) * size[i] + ap[i] for i in range(2)]
            out.setdefault(c["name"], (at[0] - piv[0] * sz[0], at[1] - piv[1] * sz[1], sz[0], sz[1]))
            walk(c, at, sz, piv)

    for root in scene["objects"]:
        if component(root, "Canvas"):
            walk(root, [SCREEN[0] / 2, SCREEN[1] / 2], list(SCREEN), [0.5, 0.5])
    return out


def rotation_matrix(euler):
    """The rotation of Euler angles in degrees as the engine applies them: Z, then X, then Y."""
    x, y, z = (math.radians(a) for a in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(ry, mul(rx, rz))


class View:
    """One level's follow camera, read from the scene: where a world point is drawn while the
    camera sits at its offset from the player."""

    def __init__(self, level_obj, key):
        cam = find_obj([level_obj], lambda o: o.get("id") == f"{key}.camera")
        fields = component(cam, "Camera")
        self.fov = fields.get("fieldOfView", 60)
        follow = component(cam, "CameraFollow")
        self.offset = follow["offset"]
        self.look_ahead = follow.get("lookAhead", [0, 0, 0])
        self.look_rate = follow.get("lookAheadRate", 2)
        self.rot = rotation_matrix(cam.get("transform", {}).get("rotation", [0, 0, 0]))
        self.origin = level_obj.get("transform", {}).get("position", [0, 0, 0])

    def lead_after(self, lead, direction, frames):
        """The camera's lead (x, z) after walking `frames` frames along the unit `direction`:
        each frame it eases towards the look-ahead in that direction, as CameraFollow does."""
        want = (direction[0] * self.look_ahead[0], direction[1] * self.look_ahead[2])
        keep = (1 - min(1.0, self.look_rate / FPS)) ** frames
        return [want[i] + (lead[i] - want[i]) * keep for i in range(2)]

    def screen(self, player, point, lead=(0, 0)):
        """Screen units of a point in the level's coordinates, the player standing at
        player = (x, z) and the camera leading it by lead = (x, z)."""
        cam = [player[0] + self.offset[0] + lead[0], self.offset[1], player[1] + self.offset[2] + lead[1]]
        d = [point[i] - cam[i] for i in range(3)]
        local = [sum(self.rot[k][i] * d[k] for k in range(3)) for i in range(3)]  # R^T d
        half_h = local[2] * math.tan(math.radians(self.fov) / 2)
        half_w = half_h * SCREEN[0] / SCREEN[1]
        return ((local[0] / half_w * 0.5 + 0.5) * SCREEN[0], (local[1] / half_h * 0.5 + 0.5) * SCREEN[1])


class Script:
    """Builds an input file from walking steps: a walk becomes joystick entries held for the
    frames the player needs at its move speed, so a script reads as a route."""

    def __init__(self, speed, ui, frame=10):
        self.speed = speed
        self.ui = ui  # the scene's UI rects by name
        self.frame = frame
        self.pos = None
        self.facing = (0, 1)
        self.level = None  # the level being played and its camera
        self.view = None
        self.lead = [0, 0]  # where the follow camera leads the player
        self.carried = None
        self.entries = []

    def enter(self, d, view):
        self.level, self.view = d, view
        self.pos = list(d["start"])
        yaw = math.radians(d.get("startYaw", 0))
        self.facing = (math.sin(yaw), math.cos(yaw))
        self.lead = [0, 0]
        self.carried = None

    def press(self, x, y, hold=1):
        """A finger's press at a screen point, lifted `hold` frames later where it landed."""
        at = [round(x, 1), round(y, 1)]
        self.add({"pointer": at, "pressed": True})
        self.frame += hold
        self.add({"pointer": at, "pressed": False})

    def click(self, name):
        """A press on a UI button where the scene draws it."""
        x, y, w, h = self.ui[name]
        self.press(x + w / 2, y + h / 2)

    def tap(self, name):
        """A tap on a prop where the camera draws it now: the middle of its collider box, carried
        or where it stands."""
        p = next(p for p in self.level.get("props", []) if p["name"] == name)
        h = p.get("size", [1, 1, 1])[1]
        if self.carried == name:
            fx, fz = self.facing
            at = [self.pos[0] + fx * rigs.CARRY_POINT[2], rigs.CARRY_POINT[1] + h / 2, self.pos[1] + fz * rigs.CARRY_POINT[2]]
        else:
            at = [p["at"][0], h / 2, p["at"][1]]
        x, y = self.view.screen(self.pos, at, self.lead)
        self.press(x, y, hold=2)
        if p.get("carriable"):
            self.carried = None if self.carried == name else name

    def add(self, entry):
        self.entries.append(dict({"frame": self.frame}, **entry))

    def wait(self, seconds):
        self.frame += max(1, round(seconds * FPS))

    def walk(self, x, z):
        dx, dz = x - self.pos[0], z - self.pos[1]
        dist = math.hypot(dx, dz)
        if dist < 1e-6:
            return
        step = self.speed / FPS
        n = max(1, math.ceil(dist / step - 0.25))
        ux, uz = dx / dist, dz / dist
        self.facing = (ux, uz)
        self.add({"joystick": [round(ux, 4), round(uz, 4)]})
        self.frame += n
        self.add({"joystick": None})
        self.frame += 1
        self.pos = [self.pos[0] + ux * step * n, self.pos[1] + uz * step * n]
        if self.view:
            self.lead = self.view.lead_after(self.lead, (ux, uz), n)

    def run(self, steps):
        for s in steps:
            op = s[0]
            if op == "walk":
                for x, z in zip(s[1::2], s[2::2]):
                    self.walk(x, z)
            elif op == "wait":
                self.wait(s[1])
            elif op == "tap":
                self.tap(s[1])
                self.frame += 1
            elif op == "click":
                self.click(s[1])
                self.frame += 1
            else:
                raise ValueError(f"unknown solution step {s!r}")


class Game:
    """What the solutions need of the two scenes: their UI rects, and each level's camera."""

    def __init__(self, tut, lev):
        self.tut, self.lev = tut, lev
        self.scenes = {"tutorial": tutorial_scene(tut), "level": level_scene(lev)}
        self.ui = {k: ui_rects(v) for k, v in self.scenes.items()}
        self.speed = move_speed("Player")

    def view(self, scene, index):
        d = (self.tut if scene == "tutorial" else self.lev)["levels"][index]
        prefix = "tut" if scene == "tutorial" else "level"
        root = find_obj(self.scenes[scene]["objects"], lambda o: o.get("id") == prefix + str(index))
        return d, View(root, d["key"])

    def script(self):
        return Script(self.speed, self.ui["tutorial"])


def play_level(script, game, i, steps, buy=()):
    """One level from its start screen to the next level's load."""
    script.ui = game.ui["level"]
    script.enter(*game.view("level", i))
    if i % 2 == 0:
        # An interstitial covers the start screen of every even level: a player waits it out,
        # and on a phone (or with --pause-under-ads) the game stands still meanwhile.
        script.frame += interstitial_frames() + 5
    for name in buy:
        script.click(name)
        script.frame += 2
    script.click("TapToStart")
    script.frame += 2
    script.run(steps)


def finish_level(script, claim=False, ad=False):
    script.wait(1.5)  # the complete screen shows after the screen delay
    if claim:
        script.click("ClaimButton")
        script.frame += 2
    if ad:
        # The rewarded ad pays when the user has watched it, a few seconds on.
        script.click("WatchAd")
        script.wait(5)
    script.click("NextButton")
    script.frame += RELOAD_FRAMES


def level_solutions(game):
    out = {}
    levels = game.lev["levels"]
    for i, d in enumerate(levels):
        for kind in ("solution", "fail"):
            s = game.script()
            # From a fresh data directory the flow starts at the first level: the earlier ones
            # are won on the way, as a player does.
            for j in range(i):
                play_level(s, game, j, levels[j]["solution"])
                finish_level(s)
            play_level(s, game, i, d[kind])
            s.wait(3)
            out[f"level{i + 1}-{'complete' if kind == 'solution' else 'fail'}.json"] = {
                "scene": 1, "frames": s.frame, "level": i,
                "expect": "complete" if kind == "solution" else "fail",
                "coins": sum(c[2] for c in d.get("coins", [])) if kind == "solution" else None,
                "input": s.entries}
    return out


def tutorial_steps(s, game, i, steps):
    s.ui = game.ui["tutorial"]
    s.enter(*game.view("tutorial", i))
    s.run(steps)
    s.frame += 30  # the tutorial reloads itself at the end trigger


def tutorial_solutions(game):
    out = {}
    levels = game.tut["levels"]
    for i, d in enumerate(levels):
        for kind in ("solution", "fail"):
            s = game.script()
            for j, prev in enumerate(levels[:i]):
                tutorial_steps(s, game, j, prev["solution"])
            tutorial_steps(s, game, i, d[kind])
            s.wait(1)
            out[f"tutorial{i + 1}-{'complete' if kind == 'solution' else 'fail'}.json"] = {
                "scene": 0, "frames": s.frame, "tutorial": d["name"],
                "expect": "complete" if kind == "solution" else "fail",
                "capture": True if kind == "fail" and d.get("failByCapture") else None,
                "input": s.entries}
    return out


def playthrough(game):
    """The tutorial, then every level in order, buying upgrades and claiming the wheel."""
    tut, lev, plan = game.tut, game.lev, game.lev.get("playthrough", {})
    s = game.script()
    for i, d in enumerate(tut["levels"]):
        tutorial_steps(s, game, i, d["solution"])
    s.frame += 60
    for i, d in enumerate(lev["levels"]):
        step = plan.get(str(i + 1), {})
        play_level(s, game, i, d["solution"], step.get("buy", []))
        finish_level(s, claim=step.get("claim", False), ad=step.get("ad", False))
    s.wait(2)
    return {"scene": 0, "frames": s.frame, "expect": "playthrough",
            "levels": len(lev["levels"]), "tutorials": [d["name"] for d in tut["levels"]],
            "levelCoins": sum(c[2] for d in lev["levels"] for c in d.get("coins", [])),
            "input": s.entries}


# -- output -------------------------------------------------------------------------------

def dump(data):
    return json.dumps(data, indent=2) + "\n"


def outputs():
    game = Game(load("tutorial.json"), load("levels.json"))
    files = {
        "assets/scenes/Tutorial.json": dump(game.scenes["tutorial"]),
        "assets/scenes/Level.json": dump(game.scenes["level"]),
    }
    sols = {}
    sols.update(tutorial_solutions(game))
    sols.update(level_solutions(game))
    sols["playthrough.json"] = playthrough(game)
    index = {}
    for name, sol in sols.items():
        files["tests/solutions/" + name] = dump(sol["input"])
        index[name] = {k: v for k, v in sol.items() if k != "input" and v is not None}
    files["tests/solutions/index.json"] = dump(index)
    return files


def main(argv):
    return write_or_check(ROOT, outputs(), "--check" in argv, "tools/levelgen/levelgen.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
