"""Scene objects for the rigs that recur in every level: guard, camera, laser, alarm, doors,
hacking points, plates, props, the player and the shared UI.

Every function returns plain dicts in the scene file format (docs/scene-format.md). Ids are
prefixed with the level's key so that the eight levels of one scene never clash.
"""

import math

SOUND_TYPES = [
    "AlarmSound", "BatSound", "CashCollectSound", "ControllPannelSound", "CoughtSound",
    "DoorUnlockSound", "GunSound", "KnifeSound", "PlaceSound", "ShiftSound", "SniperSound",
    "Soundtrack", "SwitchSound", "UpgradeSound", "FootStepSound",
]

# Clip of each sound type: the names of the WAV files under assets/sounds.
SOUND_CLIPS = {
    "AlarmSound": ["alarm"], "BatSound": ["bat"], "CashCollectSound": ["cash"],
    "ControllPannelSound": ["panel"], "CoughtSound": ["caught"], "DoorUnlockSound": ["unlock"],
    "GunSound": ["gun"], "KnifeSound": ["knife"], "PlaceSound": ["place"], "ShiftSound": ["shift"],
    "SniperSound": ["sniper"], "Soundtrack": ["soundtrack"], "SwitchSound": ["switch"],
    "UpgradeSound": ["upgrade"], "FootStepSound": ["step1", "step2"],
}

SOUND_VOLUME = {"Soundtrack": 0.4, "FootStepSound": 0.5}


def v3(x, z, y=0.0):
    return [x, y, z]


def obj(name, components=None, children=None, position=None, rotation=None, scale=None,
        id=None, layer=None, active=None):
    o = {"name": name}
    if id is not None:
        o["id"] = id
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = position
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(id, component=None):
    r = {"id": id}
    if component:
        r["component"] = component
    return r


# -- looks: what the window draws (a headless run ignores these) -------------------------------

# The palette of docs/art.md.
FLOOR = "#2f3a4f"
FLOOR_LINE = "#3a4760"
WALL = "#55668a"
WALL_TOP = "#6a7ba0"
WALL_FOOT = "#414f6c"
METAL = "#4d566a"
DARK = "#232a38"
RED_LAMP = "#ff3b30"
GOLD = "#ffd54a"
CARRY_POINT = [0, 1, 0.8]  # where the player holds a carried prop, in its own coordinates
GO = "#5fd38a"
PLAYER = "#2fb8ff"
PLAYER_DARK = "#1d7fb8"
UNIFORM = "#c4473d"
TROUSERS = "#2a3146"
VIEW = [1, 0.79, 0.23, 0.3]


def renderer(mesh, color, **look):
    r = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    r.update(look)
    return r


def shape(name, mesh, color, position=None, scale=None, rotation=None, **look):
    """A child that only shows: a built-in mesh scaled into place."""
    return obj(name, position=position, rotation=rotation, scale=scale,
               components=[renderer(mesh, color, **look)])


def model(name, file, position=None, scale=None, rotation=None, color="#ffffff", **look):
    """A child that only shows an authored model (tools/models); its parts bring their colours,
    multiplied by color."""
    return shape(name, f"models/{file}.gltf", color, position, scale, rotation, **look)


def limbs(leg_colour, arm_colour):
    """Legs from the hips and arms from the shoulders: the parts a walk swings."""
    return [model("LegL", "leg", [-0.13, 0.74, 0], color=leg_colour),
            model("LegR", "leg", [0.13, 0.74, 0], color=leg_colour),
            model("ArmL", "arm", [-0.37, 1.32, 0], color=arm_colour),
            model("ArmR", "arm", [0.37, 1.32, 0], color=arm_colour)]


def view_fan(name, reach, width, id=None, color=None):
    """The floor patch a trigger box of this reach and width watches, as a fan from the eye."""
    arc = round(2 * math.degrees(math.atan2(width / 2, reach)))
    o = shape(name, "fan", color or VIEW, position=[0, 0.04, 0], scale=[reach, 1, reach],
              arc=max(arc, 30), transparent=True)
    if id is not None:
        o["id"] = id
    return o


def trigger_box(size, center=None):
    c = {"type": "BoxCollider", "isTrigger": True, "size": size}
    if center:
        c["center"] = center
    return c


def sound_manager():
    return {
        "type": "SoundManager",
        "soundList": [{"name": t, "volume": SOUND_VOLUME.get(t, 1), "sounds": SOUND_CLIPS[t]}
                      for t in SOUND_TYPES],
    }


# -- the player ---------------------------------------------------------------------------

WEAPONS = [
    # name, kind, sound, damage, delay, range
    ("Knife", "melee", "KnifeSound", 20, 0.8, 1.6),
    ("Bat", "melee", "BatSound", 30, 1.0, 1.8),
    ("Pistol", "gun", "GunSound", 25, 0.7, 6.0),
    ("Sniper", "gun", "SniperSound", 60, 1.4, 10.0),
]


def weapon(k, name, kind, sound, damage, delay, reach):
    wid = f"{k}.{name.lower()}"
    looks = {"Knife": ("cube", "#c8ccd4", [0.06, 0.06, 0.5]), "Bat": ("cylinder", "#a0704a", [0.1, 0.4, 0.1]),
             "Pistol": ("cube", "#2b2b2b", [0.1, 0.16, 0.4]), "Sniper": ("cube", "#2b2b2b", [0.1, 0.14, 0.9])}
    m, c, sc = looks[name]
    model = obj(f"{name}Model", id=wid + "Model", active=False, children=[
        shape("Mesh", m, c, [0, 0, 0.2], sc, [90, 0, 0] if m == "cylinder" else None)])
    if kind == "melee":
        comp = {"type": "MeleeWeapon", "attackDelay": delay, "attackDamage": damage,
                "attackRange": reach, "attackRadious": 1.2, "AttackRangeOffset": [0, 0, 0.8],
                "WeaponObject": wid + "Model"}
        children = [model]
    else:
        comp = {"type": "ProjectileWeapon", "attackDelay": delay, "attackDamage": damage,
                "attackRange": reach, "isGun": True, "ProjectileSpeed": 24,
                "shootingPoint": wid + "Muzzle", "WeaponObject": wid + "Model"}
        children = [model, obj("Muzzle", id=wid + "Muzzle", position=[0, 0, 0.5])]
    return obj(name, id=wid, position=[0.3, 1, 0.2],
               components=[comp, {"type": "PlaySoundComponent", "sound": sound}],
               children=children)


def prison_bars():
    return [model("Cage", "cage", shadow=0.7)]


def player(k, at, yaw=0):
    pid = f"{k}.player"
    weapons = [weapon(k, *w) for w in WEAPONS]
    kinds = {"melee": "MeleeWeapon", "gun": "ProjectileWeapon"}
    return obj(
        "Player", id=pid, layer="Player", position=v3(*at), rotation=[0, yaw, 0],
        components=[
            # A body driven by velocity, so walls, props and guards stop the player; its box clears
            # the floor, which would otherwise hold it by contact.
            {"type": "Rigidbody", "isKinematic": False, "useGravity": False},
            {"type": "BoxCollider", "center": [0, 0.95, 0], "size": [0.5, 1.8, 0.5]},
            {"type": "PlayerController", "MaxHealth": 100, "RotationSpeed": 12, "useRigidbody": True,
             "m_Rigidbody": pid},
            {"type": "ShapeShifter", "ShapeShiftParent": pid + "Disguise",
             "CharacterBody": pid + "Body", "ShapeShiftTimerImage": pid + "Timer",
             "Prison": pid + "Prison", "playerController": pid, "m_Animator": pid + "Model",
             "m_ObjectCarryingPosition": pid + "Carry", "carriableDetectionDistance": 1.2,
             "CastCarriableRange": 0.4},
            {"type": "WeaponUpgradeHandler",
             "weapons": [ref(f"{k}.{w[0].lower()}", kinds[w[1]]) for w in WEAPONS]},
        ],
        children=[
            obj("Body", id=pid + "Body", children=[
                model("Mesh", "player", shadow=0.45)] + limbs(PLAYER_DARK, PLAYER)),
            obj("ShapeShiftParent", id=pid + "Disguise", active=False),
            obj("TimerPanel", position=[0, 2.2, 0], active=False, children=[
                obj("TimerFill", id=pid + "Timer", components=[
                    {"type": "Image", "color": GOLD, "fillMethod": "Radial360"}])]),
            obj("Prison", id=pid + "Prison", active=False, children=prison_bars()),
            obj("Model", id=pid + "Model", components=[
                {"type": "Animator", "controller": "Character"},
                {"type": "PlayerAnimationController"}]),
            obj("Object Carry Position", id=pid + "Carry", position=CARRY_POINT),
            obj("Weapons", children=weapons),
        ])


# The follow camera: high and far enough to show the room around the player between the HUD's
# top bar and the banner ad, leading the player in the direction it walks (more along the
# screen's height than across it: the screen is portrait).
FOLLOW_OFFSET = [0, 17, -10.5]
FOLLOW_FOV = 52
LOOK_AHEAD = [1.5, 0, 3.5]


def camera(k, at, height=18, back=10, pitch=60, follow=None):
    x, z = at
    comps = [{"type": "Camera", "fieldOfView": 55}]
    if follow:
        # Over the player's shoulder, without turning, so the joystick's up stays the screen's.
        x, z = follow["at"]
        comps = [{"type": "Camera", "fieldOfView": FOLLOW_FOV, "nearClipPlane": 0.5, "farClipPlane": 150},
                 {"type": "CameraFollow", "target": f"{k}.player", "offset": follow["offset"],
                  "lookAhead": LOOK_AHEAD}]
        height, back, pitch = follow["offset"][1], -follow["offset"][2], 57
    return obj("Main Camera", id=f"{k}.camera", position=[x, height, z - back],
               rotation=[pitch, 0, 0], components=comps)


# -- guards ---------------------------------------------------------------------------------

def guard(k, name, route, speed=2.0, health=150, wait=1.5, reach=1.2, attachment=None,
          chase=3.5, vision=(2.4, 4.0), give_up=12):
    gid = f"{k}.{name}"
    x, z = route[0]
    if len(route) > 1:
        dx, dz = route[1][0] - x, route[1][1] - z
        yaw = round(math.degrees(math.atan2(dx, dz)) % 360, 1)
    else:
        yaw = 0
    waypoints = [obj(f"{name}Point{i + 1}", id=f"{gid}.wp{i + 1}", position=v3(*p))
                 for i, p in enumerate(route)]
    children = [
        obj("Model", id=gid + "Model", components=[{"type": "Animator", "controller": "Guard"}],
            children=[model("Body", "guard", shadow=0.5)] + limbs(TROUSERS, UNIFORM)),
        view_fan("VisionCone", vision[1] + 0.3, vision[0], id=gid + "Cone"),
        obj("CaptureSlider", id=gid + "Slider", position=[0, 2.4, 0], active=False,
            components=[{"type": "Image", "color": "#ff5a4a"}]),
        obj("HealthBar", id=gid + "Bar", position=[0, 2.1, 0], components=[
            {"type": "HealthBar", "healthSlider": gid + "Hp", "maxHealth": health},
            {"type": "FaceCamera"}],
            children=[obj("Slider", id=gid + "Hp", components=[{"type": "Slider"}])]),
    ]
    if attachment:
        children.append(obj("Attachment", position=[0, 1.2, 0.3], components=[
            {"type": "EnemyAttachment", "Attachment": "template:" + attachment}]))
    g = obj(name, id=gid, layer="Enemy", position=v3(x, z), rotation=[0, yaw, 0],
            components=[
                {"type": "NavigationAgent"},
                {"type": "CapsuleCollider", "center": [0, 0.9, 0]},
                trigger_box([vision[0], 2, vision[1]], [0, 1, vision[1] / 2 + 0.3]),
                {"type": "Enemy", "MaxHealth": health, "m_Healthbar": gid + "Bar",
                 "Waypoints": [f"{gid}.wp{i + 1}" for i in range(len(route))],
                 "minDistance": reach, "maxChasingDistance": give_up, "PatrollingSpeed": speed,
                 "ChaseSpeed": chase, "WaitBeforeCapture": wait, "VisionCone": gid + "Cone",
                 "CaptureSlider": gid + "Slider", "m_Animator": gid + "Model"},
            ],
            children=children)
    return [g, obj(f"{name}Route", children=waypoints)]


# -- detection and the alarm ------------------------------------------------------------

def cctv(k, name, at, view, yaw=0):
    """A camera on a pole watching a floor patch of size view (w, d) in front of it."""
    w, d = view
    return obj(name, position=v3(*at), rotation=[0, yaw, 0],
               components=[trigger_box([w, 2, d], [0, 1, d / 2]), {"type": "CCTVCam"}],
               children=[
                   view_fan("View", d, w),
                   model("Device", "camera", shadow=0.25),
                   shape("Lamp", "sphere", RED_LAMP, [0.12, 2.72, 0.1], [0.07, 0.07, 0.07],
                         emissive=True)])


def laser(k, name, at, width, yaw=0):
    return obj(name, position=v3(*at), rotation=[0, yaw, 0],
               components=[trigger_box([width, 1.6, 0.2], [0, 0.8, 0]), {"type": "Laser"}],
               children=[
                   obj("Beam", children=[
                       shape("Core", "cube", "#ff2a2a", [0, 1, 0], [width, 0.07, 0.07], emissive=True),
                       shape("Glow", "cube", [1, 0.2, 0.2, 0.25], [0, 1, 0], [width, 0.25, 0.25],
                             emissive=True, transparent=True)]),
                   model("PostL", "laser", [-width / 2 - 0.1, 0, 0], shadow=0.2),
                   model("PostR", "laser", [width / 2 + 0.1, 0, 0], rotation=[0, 180, 0], shadow=0.2)])


def alarm(k, at, disable_time):
    aid = f"{k}.alarm"
    return obj("Alarm", id=aid, position=v3(at[0], at[1], 3),
               components=[
                   {"type": "AudioSource", "clip": "siren", "loop": True},
                   {"type": "Alarm", "m_AlarmDisableTime": disable_time,
                    "alarmButtonIndicator": aid + "Indicator"}],
               children=[
                   obj("Light", components=[{"type": "Animator", "controller": "AlarmLight"}],
                       children=[model("Lamp", "alarm"),
                                 model("Reflector", "reflector", [0, 0.2, 0], emissive=True)]),
                   obj("Indicator", id=aid + "Indicator", active=False, children=[
                       shape("Glow", "sphere", RED_LAMP, scale=[0.5, 0.5, 0.5], emissive=True)]),
                   obj("DisableTimer", components=[
                       {"type": "AlarmDisableTimer", "timerBar": aid + "Bar"}],
                       children=[obj("Bar", id=aid + "Bar", position=[0, 0.6, 0],
                                     components=[{"type": "Image", "color": "#7fd16b"}])]),
                   shape("Pole", "cylinder", METAL, [0, -1.5, 0], [0.1, 1.5, 0.1], shadow=0.2),
               ])


def plate(k, name, at, pressed, released, color=GO):
    return obj(name, position=v3(*at), components=[
        trigger_box([1.6, 0.6, 1.6], [0, 0.3, 0]),
        {"type": "Animator", "controller": "Plate"},
        {"type": "PresureTrigger", "OnPressed": pressed, "OnReleased": released}], children=[
        model("Mesh", "plate", scale=[1.6, 1, 1.6], color=color)])


def alarm_plate(k, name, at):
    aid = f"{k}.alarm"
    return plate(k, name, at,
                 [{"target": aid, "component": "Alarm", "method": "DisableAlarm"}],
                 [{"target": aid, "component": "Alarm", "method": "EnableAlarm"}])


# -- money, keys, doors ------------------------------------------------------------------

def coin(name, at, value):
    return obj(name, position=v3(*at, 0.5), components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
        {"type": "Coin", "pointValue": value}], children=[
        model("Mesh", "coin", [0, 0.1, 0], [0.6, 0.6, 0.6], shadow=0.3)])


def key(name, at):
    return obj(name, position=v3(*at), components=[trigger_box([1, 2, 1], [0, 1, 0]),
                                                   {"type": "Key"}], children=key_looks())


def key_looks():
    return [model("Mesh", "key", shadow=0.3),
            shape("Glow", "sphere", [1, 0.85, 0.2, 0.2], [0, 0.8, 0], [1, 1, 1], emissive=True,
                  transparent=True)]


def door(k, name, at, yaw=0):
    did = f"{k}.{name}"
    return obj(name, id=did, position=v3(*at), rotation=[0, yaw, 0], components=[
        trigger_box([2.4, 2, 1.2], [0, 1, 0]),
        {"type": "Animator", "controller": "Door"},
        {"type": "Door", "m_Animator": did}], children=[
        door_leaf(did, "#ffffff", 2.4, 2.4, [shape("Lock", "cube", GOLD, [2.0, 1.1, 0.17], [0.2, 0.3, 0.05],
                                              emissive=True)]),
        shape("Frame", "cube", WALL_TOP, [0, 2.45, 0], [2.6, 0.15, 0.4])])


def door_leaf(animator, color, width, height, extra=()):
    """A door's leaf hung on its left edge, swung by the door's animator; it blocks the way
    while the door is shut."""
    return obj("Leaf", position=[-width / 2, 0, 0],
               components=[{"type": "HingedLeaf", "animator": animator}], children=[
        # A kinematic body: it stops the player but is no wall to the guards' navigation mesh.
        obj("Mesh", position=[width / 2, height / 2, 0], components=[
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "size": [width, height, 0.3]}], children=[
            # The authored door (2.4 by 2.4, standing on its foot), fitted to the leaf.
            model("Body", "door", [0, -height / 2, 0], [width / 2.4, height / 2.4, 1], color=color,
                  shadow=0.4)])] + list(extra))


def hacking_point(k, name, at, reset=8):
    hid = f"{k}.{name}"
    return obj(name, position=v3(*at), components=[
        trigger_box([1.2, 2, 1.2], [0, 1, 0]),
        {"type": "HackingPoint", "TimerResetDuration": reset, "TimerText": hid + "Timer",
         "UnhackedIndicator": hid + "Locked", "LocationIndicatorObject": hid + "Marker",
         "LocationArrow": hid + "Arrow", "LocationOffset": [0, 2.5, 0], "xScreenOffset": 40}],
        children=[
            obj("Panel", position=[0, 1, 0], children=[
                model("Mesh", "terminal", [0, -1, 0], shadow=0.4),
                shape("Monitor", "cube", DARK, [0, 0.25, 0.12], [0.66, 0.46, 0.06]),
                shape("Screen", "cube", GO, [0, 0.25, 0.08], [0.56, 0.36, 0.02], emissive=True)]),
            # Above the guide marker (drawn over the panel at LocationOffset), large enough to read.
            obj("Timer", id=hid + "Timer", position=[0, 3.6, 0], active=False,
                components=[{"type": "Text", "fontSize": 72, "color": "#ffffff",
                             "alignment": "MiddleCenter"}, {"type": "FaceCamera"}]),
            obj("Locked", id=hid + "Locked", position=[0, 2.2, 0], children=[
                shape("Lamp", "sphere", RED_LAMP, scale=[0.25, 0.25, 0.25], emissive=True)]),
            # The point moves its marker under the "LocationGuide" canvas when it starts.
            obj("Marker", id=hid + "Marker", layer="UI", components=[
                {"type": "UiRect", "sizeDelta": [70, 70]},
                {"type": "Image", "color": "#6bd1ff", "fillMethod": "Radial360"}],
                children=[obj("Arrow", id=hid + "Arrow", layer="UI", components=[
                    {"type": "UiRect", "sizeDelta": [34, 34]},
                    {"type": "RawImage", "color": "#1e2a3a"}])]),
        ])


def exit_zone(k, at, yaw=0, door=True):
    """The exit; with a door (levels with panels to hack) its leaf opens when the rules open it,
    without one the way stands open, as the rules leave a door that nothing opens."""
    eid = f"{k}.exit"
    return obj("Exit", position=v3(*at), rotation=[0, yaw, 0], children=[
        obj("ExitDoor", id=eid + "Door", components=[{"type": "Animator", "controller": "Door"}],
            children=[
                model("Frame", "exit", shadow=0.3),
                shape("Sign", "cube", GO, [0, 2.75, -0.21], [1.2, 0.22, 0.02], emissive=True)]
            + ([door_leaf(eid + "Door", "#a8e0b4", 2.4, 2.6)] if door else [])),
        obj("ExitZone", position=[0, 0, 1.5], components=[
            trigger_box([2.4, 2, 1.6], [0, 1, 0]),
            {"type": "LevelCompleteZone", "m_DoorAnimator": eid + "Door"}], children=[
            shape("Glow", "cube", [0.3, 0.9, 0.4, 0.45], [0, 0.05, 0], [2.4, 0.1, 1.6],
                  emissive=True, transparent=True)]),
        obj("Arrow", position=[0, 3, 0], components=[
            {"type": "FaceArrowScript", "rendere": "template:GuideArrow"}]),
    ])


def flag_looks():
    return [shape("Pole", "cylinder", "#d8dee9", [0, 1, 0], [0.08, 1, 0.08], shadow=0.2),
            shape("Cloth", "cube", "#a3e37f", [0.35, 1.7, 0], [0.6, 0.4, 0.05]),
            shape("Goal", "cube", [0.3, 0.9, 0.4, 0.35], [0, 0.05, 0], [2.4, 0.02, 2.4],
                  transparent=True, emissive=True)]


# -- props ------------------------------------------------------------------------------

def prop(k, name, at, size=(1, 1, 1), carriable=False, weapon=None, yaw=0):
    pid = f"{k}.{name}"
    w, h, d = size
    comps = [{"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]},
             {"type": "Outline", "OutlineColor": [1, 0.8, 0.1, 1]},
             {"type": "CloneableObject", "isCarriable": carriable, "outline": pid}]
    if carriable:
        comps.insert(0, {"type": "Rigidbody", "isKinematic": True, "useGravity": False})
    children = [prop_looks(name, size)]
    if weapon:
        # The prop's weapon stays off until the prop is worn as a disguise.
        children.append(obj("Turret", id=pid + "Turret", position=[0, h + 0.4, 0],
                            components=[
                                {"type": "Animator", "controller": "WeaponProp"},
                                {"type": "AnimationEvents"},
                                {"type": "ProjectileWeapon", "enabled": False,
                                 "IsHandHeldWeapon": False, "isGun": False,
                                 "attackDelay": 0.6, "attackDamage": 20, "attackRange": 6,
                                 "ProjectileSpeed": 14, "shootingPoint": pid + "Muzzle",
                                 "m_AnimatorOnWeapon": pid + "Turret"},
                                {"type": "PlaySoundComponent", "sound": "GunSound"}],
                            children=[obj("Muzzle", id=pid + "Muzzle", position=[0, 0, 0.9])]))
    return obj(name, id=pid, position=v3(*at), rotation=[0, yaw, 0], components=comps,
               children=children)


def prop_looks(name, size):
    w, h, d = size
    # Authored models (tools/models), one per kind of prop; anything else is a crate.
    kind = next((m for m in ("barrel", "plant", "turret") if m in name.lower()), "crate")
    return obj("Mesh", children=[
        model("Body", kind, [0, 0, 0], [w, h, d], shadow=max(w, d) * 0.6)])


def transformation_zone(name, at, size):
    w, d = size
    return obj(name, layer="TransformationZone", position=v3(*at),
               components=[trigger_box([w, 2, d], [0, 1, 0])], children=[
        shape("Mark", "cube", [0.55, 0.75, 1, 0.3], [0, 0.02, 0], [w, 0.02, d], transparent=True)])


# -- architecture -------------------------------------------------------------------------

def floor(name, at, size):
    w, d = size
    lines = []
    # Tiles every 4 m make the player's speed readable.
    for i in range(1, int(w // 4) + (1 if w % 4 else 0)):
        x = -w / 2 + 4 * i
        lines.append(shape(f"LineX{i}", "cube", FLOOR_LINE, [x, 0.105, 0], [0.06, 0.01, d]))
    for i in range(1, int(d // 4) + (1 if d % 4 else 0)):
        z = -d / 2 + 4 * i
        lines.append(shape(f"LineZ{i}", "cube", FLOOR_LINE, [0, 0.105, z], [w, 0.01, 0.06]))
    return obj(name, position=[at[0], -0.1, at[1]],
               components=[{"type": "BoxCollider", "size": [w, 0.2, d], "walkable": True}],
               children=[shape("Ground", "cube", FLOOR, scale=[w, 0.2, d])] + lines)


def wall(name, at, size):
    """A wall 2.5 high: its body, a lit cap a little wider and a dark skirting at its foot."""
    w, d = size
    return obj(name, position=[at[0], 1.25, at[1]],
               components=[{"type": "BoxCollider", "size": [w, 2.5, d]}], children=[
        shape("Mesh", "cube", WALL, scale=[w, 2.5, d]),
        shape("Top", "cube", WALL_TOP, [0, 1.2, 0], [w + 0.12, 0.16, d + 0.12]),
        shape("Foot", "cube", WALL_FOOT, [0, -1.13, 0], [w + 0.08, 0.24, d + 0.08])])

# -- the HUD's frame: what the window's looks draw over is laid out here --------------------

HUD_BAR = [0.05, 0.06, 0.1, 0.82]
LEVEL_BAR_HEIGHT = 340     # game/looks HudLayout::kTopBar
LEVEL_BAR_WIDE = 250       # game/looks HudLayout::kTopBarWide: on its side
TUTORIAL_BAR_HEIGHT = 390  # game/looks HudLayout::kTutorialBar


def placement(anchor_min, anchor_max, size, at):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "sizeDelta": list(size), "anchoredPosition": list(at)}


def hud_rect(anchor_min, anchor_max, size, at, landscape=None):
    """A UI rect; landscape, a placement, is where it goes on a screen wider than tall."""
    r = dict({"type": "UiRect"}, **placement(anchor_min, anchor_max, size, at))
    if landscape:
        r["landscape"] = [landscape]
    return r


def top_bar(height, wide=None):
    """The strip across the top that holds the HUD, so nothing of it covers the play area; wide,
    its height on a landscape screen."""
    side = placement((0, 1), (1, 1), (0, wide), (0, -wide / 2)) if wide else None
    return obj("TopBar", components=[hud_rect((0, 1), (1, 1), (0, height), (0, -height / 2), side),
                                     {"type": "Image", "color": HUD_BAR}])


# A fingertip: 48 CSS px on a 390-px-wide phone is 133 of the UI's 1080 units, upright or on
# its side (the UI keeps its scale either way); 150 keeps it so on a phone on its side whose
# home indicator takes a little of the height. Every button is at least this high.
TOUCH = 150
# The coin counter and the watch-ad button sit in the bar's first row, on the right.
COIN_PANEL_RECT = hud_rect((1, 1), (1, 1), (240, 100), (-140, -90))
WATCH_AD_RECT = hud_rect((0, 0.5), (0, 0.5), (300, TOUCH), (-165, 0))
WATCH_AD_TEXT = 44
# The level's hint, just above the banner ad.
HINT_RECT = hud_rect((0, 0), (1, 0), (0, 70), (0, 195))
HINT_TEXT = 44
# The tutorial's clip, small in the bar's left corner, and its lesson text beside it.
CLIP_FRAME_RECT = hud_rect((0, 1), (0, 1), (216, 372), (123, -195))
CLIP_RECT = hud_rect((0, 1), (0, 1), (200, 356), (123, -195))
LESSON_TEXT_RECT = hud_rect((0, 1), (1, 1), (-280, 360), (120, -195))
LESSON_TEXT = 46
LESSON_WRAP = 30  # characters: what fits beside the clip at LESSON_TEXT
SKIP_RECT = hud_rect((1, 1), (1, 1), (240, TOUCH), (-140, -TUTORIAL_BAR_HEIGHT - 88))
