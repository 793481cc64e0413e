#!/usr/bin/env python3
# Writes the checker's fixture scenes: a clean base scene, and copies of it that each break one rule.
# The scenes are committed; run this again after changing it.
import json, copy, os
os.chdir(os.path.dirname(os.path.abspath(__file__)))

def box(name, pos, size, walkable=False, extra=None, trigger=False, **kw):
    c = {"type": "BoxCollider", "size": size}
    if walkable: c["walkable"] = True
    if trigger: c["isTrigger"] = True
    o = {"name": name, "transform": {"position": pos}, "components": [c] + (extra or [])}
    o.update(kw)
    return o

def vault(name, x, z):
    # four walls around a 3 m square: nothing inside can be walked to
    return {"name": name, "transform": {"position": [x, 0, z]}, "children": [
        box("North", [0, 1, 2], [4.4, 2, 0.4]), box("South", [0, 1, -2], [4.4, 2, 0.4]),
        box("East", [2, 1, 0], [0.4, 2, 4.4]), box("West", [-2, 1, 0], [0.4, 2, 4.4])]}

def player(controller="Character", at=(0, 0, -6), ids=""):
    # ids: a suffix that keeps the ids of a second player apart from the first's
    i = lambda name: name + ids
    return {"name": "Player", "id": i("player"), "layer": "Player", "transform": {"position": list(at)},
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.5, 1.8, 0.5]},
            {"type": "PlayerController"},
            {"type": "ShapeShifter", "ShapeShiftParent": i("disguise"), "CharacterBody": i("body"),
             "ShapeShiftTimerImage": i("timer"), "Prison": i("prison"), "playerController": i("player"),
             "m_Animator": i("model")}],
        "children": [
            {"name": "Body", "id": i("body")}, {"name": "Disguise", "id": i("disguise"), "active": False},
            {"name": "Timer", "active": False, "children": [{"name": "Fill", "id": i("timer"), "components": [{"type": "Image"}]}]},
            {"name": "Prison", "id": i("prison"), "active": False},
            {"name": "Model", "id": i("model"), "components": [{"type": "Animator", "controller": controller}]}]}

def coin(name, pos):
    return {"name": name, "transform": {"position": pos}, "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.5}, {"type": "Coin"}]}

def camera():
    return {"name": "Main Camera", "transform": {"position": [0, 20, -12], "rotation": [60, 0, 0]}, "components": [{"type": "Camera"}]}

def level_flow(o, levels):
    # the level flow's hub and manager, with every panel it needs, playing the level objects with these ids
    find(o, "Canvas")["children"] += [
        {"name": "Complete", "id": "complete", "active": False}, {"name": "Failed", "id": "failed", "active": False},
        {"name": "LevelText", "id": "levelText", "components": [{"type": "Text"}]},
        {"name": "Start", "id": "start", "components": [{"type": "Button"}]}]
    o.insert(0, {"name": "Flow", "components": [{"type": "GameManager", "playerConfig": "Player", "levelCompletePanel": "complete",
        "levelFailedPanel": "failed", "levelText": "levelText", "TapToStartButton": "start", "levels": levels}]})
    o.insert(0, {"name": "Hub", "components": [{"type": "EventManager"}]})

def base(door_controller="Door"):
    return [
        camera(),
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick", "components": [{"type": "Joystick"}]}, {"name": "LocationGuide"}]},
        box("Floor", [0, -0.1, 0], [20, 0.2, 20], walkable=True),
        player(),
        {"name": "Coin", "transform": {"position": [3, 0.5, -2]}, "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.5}, {"type": "Coin", "pointValue": 5}]},
        box("Key", [-3, 0.5, -2], [0.5, 0.5, 0.5], trigger=True, extra=[{"type": "Key"}]),
        # the door closes the only gap in the wall; it opens in play, so what lies behind counts as reachable
        {"name": "Wall", "children": [
            box("Left", [-5.5, 1, 2], [9, 2, 0.4]), box("Right", [5.5, 1, 2], [9, 2, 0.4]),
            box("Door", [0, 1, 2], [2, 2, 0.4], extra=[{"type": "Animator", "controller": door_controller},
                                                       {"type": "Door", "m_Animator": "door"}], id="door")]},
        box("Exit", [0, 1, 6], [2, 2, 2], trigger=True, extra=[{"type": "LevelCompleteZone"}]),
        box("Panel", [-4, 0.5, 0], [0.6, 1, 0.6], extra=[{"type": "HackingPoint"}]),
        box("Plate", [4, 0.05, 0], [1, 0.1, 1], trigger=True, extra=[{"type": "PresureTrigger"}]),
    ]

def find(objs, name):
    for o in objs:
        if o["name"] == name: return o
    raise KeyError(name)

def comp(o, t):
    for c in o["components"]:
        if c["type"] == t: return c
    raise KeyError(t)

scenes = {}
def scene(name, objs, templates=None):
    s = {"name": name, "objects": objs}
    if templates: s["templates"] = templates
    scenes[name] = s

scene("clean", base())

o = base(); del comp(find(o, "Player"), "ShapeShifter")["Prison"]; scene("missing-reference", o)
o = base(); comp(find(o, "Player"), "PlayerController")["useRigidbody"] = True; scene("missing-rigidbody", o)
o = base(); comp(find(o, "Coin"), "Coin")["collectParticleEffect"] = "template:Sparkle"; scene("missing-template", o)
o = base(); scene("template-error", o, templates=[{"name": "Sword", "components": [{"type": "MeleeWeapon"}]}])
o = base(); scene("template-reference", o, templates=[{"name": "Crate", "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "CloneableObject"}]}])
o = base("DoorWithoutOpen"); scene("missing-state", o)
o = base(); o[3] = player("CharacterWithoutCarry"); scene("missing-parameter", o)
o = base(); o[3] = player("CharacterGunIsFloat"); scene("wrong-parameter-kind", o)
names = ["AlarmSound","BatSound","CashCollectSound","ControllPannelSound","CoughtSound","DoorUnlockSound","GunSound","KnifeSound","PlaceSound","ShiftSound","SniperSound","Soundtrack","SwitchSound","UpgradeSound","FootStepSound"]
o = base(); o.append({"name": "Sounds", "components": [{"type": "AudioSource"}, {"type": "SoundManager", "soundList": []}]})
scenes_sound = o
o = base(); find(o, "Canvas")["children"].pop(0); scene("no-joystick", o)
o = base(); find(o, "Canvas")["children"].pop(1); scene("no-location-guide", o)
o = base(); d = find(o, "Wall")["children"][2]; d["components"] = d["components"][:1]; scene("wall-instead-of-door", o)
o = base(); find(o, "Floor")["components"][0].pop("walkable"); scene("no-walkable", o)
o = base(); o.append({"name": "Barrel", "components": [{"type": "MeshRenderer", "mesh": "models/missing.gltf"}]})
scene("missing-model", o)
# Models and their buffers stay inside the assets folder.
o = base(); o.append({"name": "Barrel", "components": [{"type": "MeshRenderer", "mesh": "../outside/barrel.gltf"}]})
scene("model-outside", o)
o = base(); o.append({"name": "Barrel", "components": [{"type": "MeshRenderer", "mesh": "models/buffer-outside.gltf"}]})
scene("model-buffer-outside", o)
os.makedirs("models", exist_ok=True)
json.dump({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 72, "uri": "../../outside/data.bin"}]},
          open("models/buffer-outside.gltf", "w"), indent=1)
o = base(); find(o, "Coin")["transform"]["position"] = [-6, 0.5, -4]; o.append(vault("Vault", -6, -4)); scene("unreachable-coin", o)
o = base(); find(o, "Key")["transform"]["position"] = [6, 0.5, -4]; o.append(vault("Vault", 6, -4)); scene("unreachable-key", o)
o = base(); o.append(vault("Vault", 6, -4)); o.append({"name": "Route", "children": [
    {"name": "A", "id": "wpA", "transform": {"position": [-4, 0, -4]}}, {"name": "B", "id": "wpB", "transform": {"position": [6, 0, -4]}}]})
o.append({"name": "Guard", "layer": "Enemy", "transform": {"position": [-4, 0, -4]}, "components": [
    {"type": "NavigationAgent"}, {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
    {"type": "Enemy", "Waypoints": ["wpA", "wpB"]}]})
scene("unreachable-waypoint", o)
# two levels switched on one at a time; the second stands on an island of its own
o = base(); o.remove(find(o, "Coin"))
level_flow(o, ["level1", "level2"])
o.append({"name": "Level 1", "id": "level1", "children": [coin("Coin", [3, 0.5, -2])]})
o.append({"name": "Level 2", "id": "level2", "active": False, "children": [
    box("Island", [30, -0.1, 0], [6, 0.2, 6], walkable=True), coin("Coin", [30, 0.5, 0])]})
scene("levels", o)
# Each level object holds its own player, started from there: the second level's player stands on
# an island (always there, as a level's floor is), reaches the island's coin and not the mainland's.
def own_players(camera_in_level2=True):
    o = base(); o.remove(find(o, "Player")); o.remove(find(o, "Coin"))
    level_flow(o, ["level1", "level2"])
    o.append(box("Island", [30, -0.1, 0], [6, 0.2, 6], walkable=True))
    rigs = [find(o, n) for n in ["Wall", "Key", "Exit", "Panel", "Plate"]]  # the first level's own
    for r in rigs: o.remove(r)
    o.append({"name": "Level 1", "id": "level1", "children": [player(), coin("Coin", [3, 0.5, -2])] + rigs})
    o.append({"name": "Level 2", "id": "level2", "active": False, "children": [
        player(at=(30, 0, -2), ids="2"), coin("Coin", [31, 0.5, 1])] + ([camera()] if camera_in_level2 else [])})
    return o
o = own_players(); find(o, "Level 2")["children"].append(coin("Mainland", [3, 0.5, 0])); scene("level-players", o)
# The camera a player steers by is looked up among what is in play: the shared objects and its own level's.
o = own_players(camera_in_level2=False); o.remove(find(o, "Main Camera"))
find(o, "Level 1")["children"].append(camera()); scene("level-without-camera", o)

# Two upgrade entries on the panel; the second has no buy button, so it could never be bought.
def upgrade(name, button=True):
    entry = {"type": "upgrd_CharacterMoveSpeed", "costText": name + "-cost", "FillCircle": name + "-fill",
             "MaxUpgradeAttemptsCount": 3}
    if button: entry["PurchaseButton"] = name + "-buy"
    return {"name": name, "components": [entry], "children": [
        {"name": "Cost", "id": name + "-cost", "components": [{"type": "Text"}]},
        {"name": "Fill", "id": name + "-fill", "components": [{"type": "Image"}]},
        {"name": "Buy", "id": name + "-buy", "components": [{"type": "Button"}]}]}
o = base(); find(o, "Canvas")["children"] += [upgrade("Speed"), upgrade("Power", button=False)]
scene("upgrade-without-button", o)

for name, s in scenes.items():
    json.dump(s, open(f"scenes/{name}.json", "w"), indent=1)
json.dump({"scenes": [f"scenes/{n}.json" for n in scenes] + ["scenes/sound-without-clip.json"]}, open("build.json", "w"), indent=1)
json.dump({"scenes": ["scenes/clean.json"]}, open("clean.json", "w"), indent=1)
s = {"name": "sound-without-clip", "objects": scenes_sound}
comp(find(scenes_sound, "Sounds"), "SoundManager")["soundList"] = [
    {"name": n, "volume": 1, "sounds": [] if n == "FootStepSound" else ["cash"]} for n in names]
json.dump(s, open("scenes/sound-without-clip.json", "w"), indent=1)
