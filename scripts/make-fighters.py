#!/usr/bin/env python3
"""Writes the ragdoll fighter templates in content/resources/fighters/.

The limbs, joints and proportions of every fighter come from one table here, so the
player and each enemy kind stay the same skeleton with their own colours and tuning. The
limb names come from game/fighter/Limb.h, where the game's limb set-up finds them.
Run it after changing the table: python3 scripts/make-fighters.py [OUTPUT_FOLDER]
(the folder defaults to content/resources; a test writes to a temporary one and
compares with content/).
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(__file__)
ROOT = os.path.join(HERE, "..", "content", "resources")


def limb_names():
    """The limb names the game's limb set-up looks for, from game/fighter/Limb.h."""
    with open(os.path.join(HERE, "..", "game", "fighter", "Limb.h")) as f:
        return dict(re.findall(r'inline constexpr const char\* (\w+) = "([^"]*)";', f.read()))


N = limb_names()
OUTLINE = "#0b0d14"
# a faint pull, so fighters drift across the middle line and tumble as it flips, rather than
# falling to the floor and fighting from where they lie
GRAVITY = 0.1
# the core's drag: knockbacks and drifts die out within a second, so fighters float rather than
# being flung into the floor and walls
CORE_DRAG = 7.0
# limbs that kick off any platform they land on, so no fight settles on a floor or ceiling
BUMPER_LIMBS = tuple(N[n] for n in ("Chest", "Head", "UpperBelly", "LowerBelly", "ForearmLeft", "ForearmRight",
                                    "ThighLeft", "ThighRight", "ShinLeft", "ShinRight"))
BUMPER_POWER = 1500.0
# the limbs' drag: a ragdoll that nobody steers sinks toward the floor slowly, not at a fall
LIMB_DRAG = 1.0
# The rest pose the joints spring back to (degrees): arms out and bent up at the elbow, legs
# apart with the knees bent, so a fighter reads as a stick figure in a fighting stance.
ARM, ELBOW, HIP, KNEE = 35, 105, 20, 28
# the hit flash (seconds): the hit colour for two thirds of it, then white for all of it, long enough to see
TIME_FLASH = 0.18

# name, shape, centre, size (w, h) or radius, joined to, tag/attack role, extras
LIMBS = [
    # the chest is welded to the fighter's core body (the root)
    dict(name=N["Chest"], shape="bar", at=(0, 1.45), size=(0.62, 1.0), joint="..", part="BODY", mass=1.0),
    dict(name=N["Head"], shape="circle", at=(0, 2.62), radius=0.58, joint="../" + N["Chest"], part="HEAD",
         mass=0.7, attack="BUTT"),
    dict(name=N["UpperBelly"], shape="bar", at=(0, 0.6), size=(0.54, 0.9), joint="../" + N["Chest"],
         part="BODY", mass=0.9),
    dict(name=N["LowerBelly"], shape="bar", at=(0, -0.22), size=(0.5, 0.84), joint="../" + N["UpperBelly"],
         part="BODY", mass=0.9),
    # arms and legs hang from their top ends ("top"), turned by "angle" (degrees, 0 straight down);
    # a lower limb hangs from the end of the upper one
    dict(name=N["UpperArmLeft"], shape="bar", top=(-0.46, 1.8), angle=-ARM, size=(0.26, 1.05),
         joint="../" + N["Chest"], part="ARM", leg="../" + N["ForearmLeft"], mass=0.45),
    dict(name=N["ForearmLeft"], shape="bar", angle=-ARM - ELBOW, size=(0.24, 0.95), joint="../" + N["UpperArmLeft"],
         attack="PUNCH", fist=True, mass=0.4),
    dict(name=N["UpperArmRight"], shape="bar", top=(0.46, 1.8), angle=ARM, size=(0.26, 1.05),
         joint="../" + N["Chest"], part="ARM", leg="../" + N["ForearmRight"], mass=0.45),
    dict(name=N["ForearmRight"], shape="bar", angle=ARM + ELBOW, size=(0.24, 0.95), joint="../" + N["UpperArmRight"],
         attack="PUNCH", fist=True, mass=0.4),
    # the upper legs' force points sit on their outer sides, more than the leg fix's 0.9
    # apart at rest, so only legs that really cross get kicked apart
    dict(name=N["ThighLeft"], shape="bar", top=(-0.2, -0.62), angle=-HIP, size=(0.3, 0.95),
         joint="../" + N["LowerBelly"], part="LEG", leg="../" + N["ShinLeft"], point=(-0.36, -0.4), mass=0.6),
    dict(name=N["ShinLeft"], shape="bar", angle=-HIP + KNEE, size=(0.28, 1.94), joint="../" + N["ThighLeft"],
         attack="KICK", foot=-1, mass=0.5),
    dict(name=N["ThighRight"], shape="bar", top=(0.2, -0.62), angle=HIP, size=(0.3, 0.95),
         joint="../" + N["LowerBelly"], part="LEG", leg="../" + N["ShinRight"], point=(0.36, -0.4), mass=0.6),
    dict(name=N["ShinRight"], shape="bar", angle=HIP - KNEE, size=(0.28, 1.94), joint="../" + N["ThighRight"],
         attack="KICK", foot=1, mass=0.5),
]


def posed(limbs):
    """Places each hanging limb from its top end and angle; a lower limb starts where its upper one ends."""
    ends = {}
    out = []
    for d in limbs:
        d = dict(d)
        if "angle" in d:
            h = d["size"][1]
            a = math.radians(d["angle"])
            top = d.get("top") or ends[d["joint"].rsplit("/", 1)[1]]
            down = (math.sin(a), -math.cos(a))
            d["at"] = (round(top[0] + down[0] * h / 2, 4), round(top[1] + down[1] * h / 2, 4))
            d["rotation"] = d["angle"]
            ends[d["name"]] = (top[0] + down[0] * h, top[1] + down[1] * h)
        out.append(d)
    return out


def sprite(name, sprite_name, scale, at=(0, 0), color=None, order=0, tag=None, rotation=0):
    comp = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingLayer": "Fighters", "orderInLayer": order}
    if color:
        comp["color"] = color
    obj = {"name": name, "position": list(at), "scale": list(scale), "components": [comp]}
    if rotation:
        obj["rotation"] = rotation
    if tag:
        obj["tag"] = tag
    return obj


def look(shape, w, h, at=(0, 0), rotation=0, name="Look"):
    """A limb's visible part: the coloured sprite over a slightly larger dark outline."""
    s = "circle" if shape == "circle" else "roundedBar"
    pad = 0.16
    return [
        sprite("Outline" if name == "Look" else name + "Outline", s, (w + pad, h + pad), at, OUTLINE, -2, "BLOCKCOLOR", rotation),
        sprite(name, s, (w, h), at, None, 0, None, rotation),
    ]


def scaled(d, k):
    """The limb table entry at k times the size; masses keep their density."""
    out = dict(d)
    for key in ("at", "size", "point"):
        if key in d:
            out[key] = tuple(round(v * k, 4) for v in d[key])
    if "radius" in d:
        out["radius"] = round(d["radius"] * k, 4)
    out["mass"] = round(d["mass"] * k * k, 4)
    return out


def limb(d, kind):
    k = kind.get("scale", 1.0)
    d = scaled(d, k)
    comps = [{"type": "RigidBody", "mass": d["mass"], "linearDrag": LIMB_DRAG, "angularDrag": 0.6}]
    children = []
    if d["shape"] == "circle":
        r = d["radius"]
        comps.append({"type": "CircleCollider", "radius": r})
        children += look("circle", 2 * r, 2 * r)
    else:
        w, h = d["size"]
        comps.append({"type": "BoxCollider", "size": [w, h]})
        children += look("bar", w, h)
    comps.append({"type": "FixedJoint", "connectedBody": "@" + d["joint"], "frequency": 10, "dampingRatio": 1,
                  "anchor": [0, (d["size"][1] / 2 if d["shape"] != "circle" else -d["radius"] * 0.6)]})
    swap = {"type": "SwapColorOnHit"}
    if "part" in d:
        swap["nameTag"] = d["part"]
    else:
        swap["nameTagAttack"] = "Attack"
    if "leg" in d:
        swap["isLeg"] = True
        swap["LegLess"] = "@" + d["leg"]
    comps.append(swap)
    if d.get("part") == "ARM":
        # upper arms are the limbs that pick weapons up, holding them at the elbow
        comps.append({"type": "PickUpWeapon", "pointWeapon": "@./WeaponPoint", "isLeft": d["name"].endswith("Left")})
    if d["name"] in BUMPER_LIMBS:
        # the push points from the platform's centre through the contact, away from the surface
        comps.append({"type": "BodyScript", "nameTag": "platform", "power": -BUMPER_POWER})
    if "attack" in d:
        comps.append({"type": "TypeAttack", "typeAttack": d["attack"]})
    if "part" not in d or "point" in d:
        h = d["size"][1]
        point = d.get("point", (0, -h / 2 + 0.1))
        children.append({"name": "PointForce", "position": list(point)})
    if d.get("fist"):
        children += look("circle", 0.42 * k, 0.42 * k, (0, -0.5 * k), name="Fist")
    if d.get("foot"):
        children += look("bar", 0.6 * k, 0.26 * k, (0.14 * k * d["foot"], -0.92 * k), name="Foot")
    if d["name"] == N["Chest"]:
        zone_tag = "SLOW_PLAYER" if kind["side"] == "Player" else "SLOWTRIGGER"
        children.append({"name": "AttackZone", "tag": zone_tag, "layer": "AttackZone",
                         "components": [{"type": "CircleCollider", "radius": kind["zone"], "isTrigger": True}]})
    if d["name"] in (N["Chest"], N["LowerBelly"]):
        # the damage overlay: the hit colour, more opaque as damage grows
        w, h = d["size"]
        children.append(sprite("Damage", "roundedBar", (w * 0.86, h * 0.86), (0, 0), "#00000000", 3, "BLOCKCOLOR"))
    if d.get("part") == "ARM":
        children.append({"name": "WeaponPoint", "position": [0, -1.4]})
    obj = {"name": d["name"], "position": list(d["at"]), "components": comps, "children": children}
    if d.get("rotation"):
        obj["rotation"] = d["rotation"]
    return obj


def fighter(kind):
    side = kind["side"]
    root_comps = [
        {"type": "RigidBody", "mass": kind["coreMass"], "inertia": 0.6, "linearDrag": CORE_DRAG, "angularDrag": 2.0},
        {"type": "SetupScript", "colorNormal": kind["color"], "colorHit": kind["hit"], "coloHitA": "#ffffff",
         "nameLayer_body": side, "timedelay": TIME_FLASH, "fix_nameOfLayer": kind["layer"], "autoAttack": True,
         "ratioAttack": kind["ratioAttack"]},
        {"type": "MovementScript", "rigi2d": "@.", "moveSpeed": kind["moveSpeed"], "power": kind["power"],
         "timeLockControl": kind["lock"], "gravity": GRAVITY},
        {"type": "HealthScript", "health": kind["health"],
         "SPR_S_C": ["@./%s/Damage#SpriteRenderer" % N[n] for n in ("Chest", "LowerBelly")],
         # remains that still got past the arena's rim (the widest arena's) are stopped there
         "healthbar": "@./HealthBar", "arenaHalfSize": [34, 16]},
    ]
    root_comps += kind["driver"]
    if "skins" in kind:
        root_comps.append({"type": "playerHeroSprites", "setup": "@.#SetupScript",
                           "stickManImgs": [f"@./{limb}/{part}#SpriteRenderer" for limb, part in SKIN_PARTS],
                           "imgsData": [{"imgs": imgs, "color": color} for color, imgs in kind["skins"]]})
    point = "FollowPoint" if side == "Player" else "CenterPoint"
    k = kind.get("scale", 1.0)
    children = [{"name": point, "position": [0, round(0.6 * k, 4)], "components": [{"type": "AutoCheckOut"}]},
                # the core body's own collider meets only the arena: it keeps the core inside once
                # death has let go of the joints, and touches no limb, weapon or zone
                {"name": "Core", "layer": "FighterCore",
                 "components": [{"type": "CircleCollider", "radius": round(0.24 * k, 4)}]}]
    children += [limb(d, kind) for d in posed(LIMBS)]
    children.append({"name": "HealthBar", "template": "fighters/HealthBar"})
    return {"name": kind["name"], "tag": "Player" if side == "Player" else "Enemy", "layer": kind["layer"],
            "components": root_comps, "children": children}


# The renderers a skin replaces, in order: the head, the fists and the feet, each outline then face.
SKIN_PARTS = [(N[limb], part) for limb, face in (("Head", "Look"), ("ForearmLeft", "Fist"), ("ForearmRight", "Fist"),
                                                 ("ShinLeft", "Foot"), ("ShinRight", "Foot"))
              for part in ("Outline" if face == "Look" else face + "Outline", face)]


def skin(head, fist, foot, head_face=None):
    """Sprites for SKIN_PARTS: each part's outline and face share a shape unless the head's face differs."""
    return [head, head_face or head, fist, fist, fist, fist, foot, foot, foot, foot]


# The player's skins: the first is the everyday look; scenes named with "Advanced" draw one at
# random. Each keeps clear of the enemies' orange, purple and green.
PLAYER_SKINS = [
    ("#3ec1ff", skin("circle", "circle", "roundedBar")),            # the blue brawler
    ("#b8c4d4", skin("box", "box", "box")),                          # the steel robot
    ("#ff4fd8", skin("circle", "circle", "roundedBar", "ring")),     # the masked one: a dark face in a pink rim
    ("#ffe44d", skin("roundedBar", "star", "roundedBar")),           # the star puncher
]


def enemy(range_attack):
    return [{"type": "EnemyMovement", "movement": "@.", "rangeAttack": range_attack}]


# Enemy kinds differ in size, colour, toughness, speed and how far they keep off the
# player (rangeAttack: about three arm's reaches, so a player who waits is circled rather than
# fought, and only one who flies at them meets their blows). A fighter's zone is where the other side's limbs start their
# automatic swings: the player's is small, so enemies must come right in to land a blow, and
# the enemies' are wide, so a player who flies at them swings from further off. Every exchange
# of blows costs both sides alike, so what the player's steering wins is the pace: enemies are
# slower than the player, and the player outlasts a level's enemies together only if it keeps
# going at them (one who waits sees them come in one by one and rarely finishes in time).
KINDS = {
    "fighters/Player": dict(name="Player", side="Player", layer="Player1", color=PLAYER_SKINS[0][0], hit="#ff5a3c",
                            moveSpeed=12, power=110, lock=0.35, health=60, coreMass=1.4, zone=1.0,
                            ratioAttack=100, driver=[{"type": "PlayerMovement", "movement": "@."}], skins=PLAYER_SKINS),
    # the brawler: middle of the road
    "fighters/Enemy": dict(name="Enemy", side="Enemy", layer="Enemy1", color="#ff9f2e", hit="#e8202f",
                           moveSpeed=6, power=95, lock=0.45, health=10, coreMass=1.4, zone=3.6, ratioAttack=65,
                           driver=enemy(8.4)),
    # the heavy: big, slow and tough, keeps farthest off and hits harder
    "fighters/EnemyHeavy": dict(name="EnemyHeavy", side="Enemy", layer="Enemy2", color="#9b6bff", hit="#e8202f",
                                moveSpeed=4.5, power=130, lock=0.3, health=16, coreMass=2.0, zone=4.2,
                                ratioAttack=70, scale=1.18, driver=enemy(9.45)),
    # the quick one: small, fast and fragile, comes in close
    "fighters/EnemyQuick": dict(name="EnemyQuick", side="Enemy", layer="Enemy3", color="#74d84a", hit="#e8202f",
                                moveSpeed=8, power=75, lock=0.55, health=6, coreMass=1.0, zone=3.4,
                                ratioAttack=60, scale=0.95, driver=enemy(7.35)),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    for path, kind in KINDS.items():
        out = os.path.join(root, path + ".json")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as f:
            json.dump(fighter(kind), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
