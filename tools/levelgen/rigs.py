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
    model = obj(f"{name}Model", id=wid + "Model", active=False)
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


def player(k, at, yaw=0):
    pid = f"{k}.player"
    weapons = [weapon(k, *w) for w in WEAPONS]
    kinds = {"melee": "MeleeWeapon", "gun": "ProjectileWeapon"}
    return obj(
        "Player", id=pid, layer="Player", position=v3(*at), rotation=[0, yaw, 0],
        components=[
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.5, 1.8, 0.5]},
            {"type": "PlayerController", "MaxHealth": 100, "RotationSpeed": 12},
            {"type": "ShapeShifter", "ShapeShiftParent": pid + "Disguise",
             "CharacterBody": pid + "Body", "ShapeShiftTimerImage": pid + "Timer",
             "Prison": pid + "Prison", "playerController": pid, "m_Animator": pid + "Model",
             "m_ObjectCarryingPosition": pid + "Carry", "carriableDetectionDistance": 1.2,
             "CastCarriableRange": 0.4},
            {"type": "WeaponUpgradeHandler",
             "weapons": [ref(f"{k}.{w[0].lower()}", kinds[w[1]]) for w in WEAPONS]},
        ],
        children=[
            obj("Body", id=pid + "Body"),
            obj("ShapeShiftParent", id=pid + "Disguise", active=False),
            obj("TimerPanel", position=[0, 2.2, 0], active=False, children=[
                obj("TimerFill", id=pid + "Timer", components=[{"type": "Image"}])]),
            obj("Prison", id=pid + "Prison", active=False),
            obj("Model", id=pid + "Model", components=[
                {"type": "Animator", "controller": "Character"},
                {"type": "PlayerAnimationController"}]),
            obj("Object Carry Position", id=pid + "Carry", position=[0, 1, 0.8]),
            obj("Weapons", children=weapons),
        ])


def camera(k, at, height=18, back=10, pitch=60):
    x, z = at
    return obj("Main Camera", id=f"{k}.camera", position=[x, height, z - back],
               rotation=[pitch, 0, 0], components=[{"type": "Camera", "fieldOfView": 55}])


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
        obj("Model", id=gid + "Model", components=[{"type": "Animator", "controller": "Guard"}]),
        obj("VisionCone", id=gid + "Cone"),
        obj("CaptureSlider", id=gid + "Slider", position=[0, 2.4, 0], active=False,
            components=[{"type": "Image"}]),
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
                {"type": "NavMeshAgent"},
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
               children=[obj("Lens", position=[0, 2.5, 0])])


def laser(k, name, at, width, yaw=0):
    return obj(name, position=v3(*at), rotation=[0, yaw, 0],
               components=[trigger_box([width, 1.6, 0.2], [0, 0.8, 0]), {"type": "Laser"}],
               children=[obj("Beam")])


def alarm(k, at, disable_time):
    aid = f"{k}.alarm"
    return obj("Alarm", id=aid, position=v3(at[0], at[1], 3),
               components=[
                   {"type": "AudioSource", "clip": "siren", "loop": True},
                   {"type": "Alarm", "m_AlarmDisableTime": disable_time,
                    "alarmButtonIndicator": aid + "Indicator"}],
               children=[
                   obj("Light", components=[{"type": "Animator", "controller": "AlarmLight"}]),
                   obj("Indicator", id=aid + "Indicator", active=False),
                   obj("DisableTimer", components=[
                       {"type": "AlarmDisableTimer", "timerBar": aid + "Bar"}],
                       children=[obj("Bar", id=aid + "Bar", components=[{"type": "Image"}])]),
               ])


def plate(k, name, at, pressed, released):
    return obj(name, position=v3(*at), components=[
        trigger_box([1.6, 0.6, 1.6], [0, 0.3, 0]),
        {"type": "Animator", "controller": "Plate"},
        {"type": "PresureTrigger", "OnPressed": pressed, "OnReleased": released}])


def alarm_plate(k, name, at):
    aid = f"{k}.alarm"
    return plate(k, name, at,
                 [{"target": aid, "component": "Alarm", "method": "DisableAlarm"}],
                 [{"target": aid, "component": "Alarm", "method": "EnableAlarm"}])


# -- money, keys, doors ------------------------------------------------------------------

def coin(name, at, value):
    return obj(name, position=v3(*at, 0.5), components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
        {"type": "Coin", "pointValue": value}])


def key(name, at):
    return obj(name, position=v3(*at), components=[trigger_box([1, 2, 1], [0, 1, 0]),
                                                   {"type": "Key"}])


def door(k, name, at, yaw=0):
    did = f"{k}.{name}"
    return obj(name, id=did, position=v3(*at), rotation=[0, yaw, 0], components=[
        trigger_box([2.4, 2, 1.2], [0, 1, 0]),
        {"type": "Animator", "controller": "Door"},
        {"type": "Door", "m_Animator": did}])


def hacking_point(k, name, at, reset=8):
    hid = f"{k}.{name}"
    return obj(name, position=v3(*at), components=[
        trigger_box([1.2, 2, 1.2], [0, 1, 0]),
        {"type": "HackingPoint", "TimerResetDuration": reset, "TimerText": hid + "Timer",
         "UnhackedIndicator": hid + "Locked", "LocationIndicatorObject": hid + "Marker",
         "LocationArrow": hid + "Arrow", "LocationOffset": [0, 2.5, 0], "xScreenOffset": 40}],
        children=[
            obj("Panel", position=[0, 1, 0]),
            obj("Timer", id=hid + "Timer", position=[0, 2.2, 0], active=False,
                components=[{"type": "Text"}, {"type": "FaceCamera"}]),
            obj("Locked", id=hid + "Locked", position=[0, 2.2, 0]),
            # The point moves its marker under the "LocationGuide" canvas when it starts.
            obj("Marker", id=hid + "Marker", layer="UI", components=[{"type": "Image"}],
                children=[obj("Arrow", id=hid + "Arrow", layer="UI",
                              components=[{"type": "RawImage"}])]),
        ])


def exit_zone(k, at, yaw=0):
    eid = f"{k}.exit"
    return obj("Exit", position=v3(*at), rotation=[0, yaw, 0], children=[
        obj("ExitDoor", id=eid + "Door", components=[{"type": "Animator", "controller": "Door"}]),
        obj("ExitZone", position=[0, 0, 1.5], components=[
            trigger_box([2.4, 2, 1.6], [0, 1, 0]),
            {"type": "LevelCompleteZone", "m_DoorAnimator": eid + "Door"}]),
        obj("Arrow", position=[0, 3, 0], components=[
            {"type": "FaceArrowScript", "rendere": "template:GuideArrow"}]),
    ])


# -- props ------------------------------------------------------------------------------

def prop(k, name, at, size=(1, 1, 1), carriable=False, weapon=None, yaw=0):
    pid = f"{k}.{name}"
    w, h, d = size
    comps = [{"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]},
             {"type": "Outline", "OutlineColor": [1, 0.8, 0.1, 1]},
             {"type": "CloneableObject", "isCarriable": carriable, "outline": pid}]
    if carriable:
        comps.insert(0, {"type": "Rigidbody", "isKinematic": True, "useGravity": False})
    children = [obj("Mesh")]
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


def transformation_zone(name, at, size):
    w, d = size
    return obj(name, layer="TransformationZone", position=v3(*at),
               components=[trigger_box([w, 2, d], [0, 1, 0])])


# -- architecture -------------------------------------------------------------------------

def floor(name, at, size):
    w, d = size
    return obj(name, position=[at[0], -0.1, at[1]],
               components=[{"type": "BoxCollider", "size": [w, 0.2, d], "walkable": True}])


def wall(name, at, size):
    w, d = size
    return obj(name, position=[at[0], 1.25, at[1]],
               components=[{"type": "BoxCollider", "size": [w, 2.5, d]}])
