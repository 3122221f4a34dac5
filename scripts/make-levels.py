#!/usr/bin/env python3
"""Writes the campaign's level scenes, content/scenes/<Mode>_<n>.json, and their build order.

Each level is a designed arena (its width, floating ledges, spike strips, weapons) and a
roster of enemies, on the shared parts of a match scene (effects, camera, match interface)
taken from Classic_1.json, which this script also writes. Run it after changing the table
or the shared parts of Classic_1: python3 scripts/make-levels.py [--out DIR]
"""
import argparse
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "content")
# The view is 32 high at the fight's zoom (16); the arena's inside is 31 high, so the camera
# sees floor to ceiling, with its thick surround filling any view wider than the arena. The
# taller the inside, the more room a fighter (about 6.5 high) has between floor and ceiling.
VIEW = 32
HEIGHT = 31
SURROUND = 40
RIM = 1.5  # how much of the walls the view may show
SEGMENT = 4
CHAMFER, CHAMFER_TOP = 6, 9  # how far along each side a corner is cut off
FLOOR = "#4b5778"
LEDGE = "#65739a"
KINDS = {"B": "fighters/Enemy", "H": "fighters/EnemyHeavy", "Q": "fighters/EnemyQuick",
         "b": "fighters/EndlessEnemy", "h": "fighters/EndlessEnemyHeavy", "q": "fighters/EndlessEnemyQuick"}
# Objects a level designs; every other object of Classic_1 is shared by all levels.
DESIGNED = ("Backdrop", "Arena", "Hazards", "Weapons", "BulletPool", "Player")
WEAPON_KINDS = ("Stick", "Baton", "Dagger", "Sword", "Nunchaku", "Axe", "Pistol", "MachinePistol")


def look(name, x, y, w, h, color):
    return {"name": name, "position": [x, y], "scale": [w, h], "components": [
        {"type": "SpriteRenderer", "sprite": "box", "color": color, "sortingLayer": "Arena", "orderInLayer": 0}]}


def solid(name, x, y, w, h):
    return {"name": name, "tag": "platform", "layer": "Platform", "position": [x, y],
            "components": [{"type": "BoxCollider", "size": [w, h]}]}


def box(name, x, y, w, h, color):
    return dict(solid(name, x, y, w, h), children=[look("Look", 0, 0, w, h, color)])


def run(name, along, x, y, length, depth, horizontal):
    """One side of the arena as blocks of about SEGMENT each. A limb that lands on a block is
    pushed away from the block's centre, so short blocks push it straight back into the air
    rather than along the side toward a corner, where a long block's centre would send it."""
    n = max(1, round(length / SEGMENT))
    step = length / n
    out = []
    for k in range(n):
        c = along - length / 2 + (k + 0.5) * step
        out.append(solid(f"{name} {k + 1}", *((c, y, step, depth) if horizontal else (x, c, depth, step))))
    return out


def arena(width, ledges):
    h, t = HEIGHT, SURROUND
    parts = [look("Floor", 0, -h / 2 - t / 2, width + 2 * t, t, FLOOR),
             look("Ceiling", 0, h / 2 + t / 2, width + 2 * t, t, FLOOR),
             look("WallLeft", -width / 2 - t / 2, 0, t, h, FLOOR),
             look("WallRight", width / 2 + t / 2, 0, t, h, FLOOR)]
    parts += run("Floor", 0, 0, -h / 2 - t / 2, width, t, True)
    parts += run("Ceiling", 0, 0, h / 2 + t / 2, width, t, True)
    parts += run("WallLeft", 0, -width / 2 - t / 2, 0, h, t, False)
    parts += run("WallRight", 0, width / 2 + t / 2, 0, h, t, False)
    corners = list(enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))))
    parts += [solid(f"Corner {i + 1}", sx * (width + t) / 2, sy * (h + t) / 2, t, t) for i, (sx, sy) in corners]
    # a square turned on its point in each corner cuts the corner off, so a fighter driven into
    # it is pushed back out along the diagonal rather than held there; the top ones reach past
    # the pause button and the coin counter
    for i, (sx, sy) in corners:
        x, y = sx * width / 2, sy * h / 2
        side = round((CHAMFER_TOP if sy > 0 else CHAMFER) * 2 ** 0.5, 3)
        parts += [dict(look(f"Chamfer {i + 1}", x, y, side, side, FLOOR), rotation=45),
                  dict(solid(f"Chamfer {i + 1}", x, y, side, side), rotation=45)]
    parts += [box(f"Ledge {i + 1}", x, y, w, 0.8, LEDGE) for i, (x, y, w) in enumerate(ledges)]
    return {"name": "Arena", "children": parts}


def spikes(strips):
    """Strips of spikes along the floor ("F"), the ceiling ("C") or a wall ("L", "R"), by centre and count."""
    out = []
    for side, at, count in strips:
        for k in range(count):
            off = (k - (count - 1) / 2) * 6
            if side in "FC":
                y = -HEIGHT / 2 + 0.35 if side == "F" else HEIGHT / 2 - 0.35
                pose = dict(position=[at + off, y], rotation=0 if side == "F" else 180)
            else:
                pose = dict(position=[None, at + off], rotation=-90 if side == "L" else 90)
            out.append(dict(name=f"Spikes {side}{len(out) + 1}", template="hazards/Spikes", **pose))
    return out


def level(plan, shared):
    w = plan["width"]
    for s in (h := spikes(plan.get("spikes", []))):
        if s["position"][0] is None:
            s["position"][0] = -w / 2 + 0.35 if s["rotation"] == -90 else w / 2 - 0.35
    objs = [{"name": "Backdrop", "position": [0, 0, 5], "scale": [w, HEIGHT], "components": [
        {"type": "SpriteRenderer", "sprite": "box", "color": plan.get("backdrop", "#222a40"),
         "sortingLayer": "Background", "orderInLayer": 0}], "children": [
        {"name": "Glow", "scale": [1, 1], "components": [
            {"type": "SpriteRenderer", "sprite": "gradient", "color": [0.36, 0.5, 0.85, 0.35],
             "sortingLayer": "Background", "orderInLayer": 1}]}]},
            arena(w, plan.get("ledges", [])), {"name": "Hazards", "children": h}]
    if plan.get("weapons"):
        objs.append({"name": "Weapons", "children": [
            {"name": f"{kind} {i + 1}", "template": "weapons/" + kind, "position": [x, y], "rotation": r}
            for i, (kind, x, y, r) in enumerate(plan["weapons"])]})
        objs.append({"name": "BulletPool", "template": "weapons/BulletPool"})
    objs += plan.get("players") or [{"name": "Player", "template": "fighters/Player", "position": [-(w / 2 - 14), -2]}]
    for i, (kind, x, y) in enumerate(plan["enemies"]):
        layer = f"Enemy{i + 1}"
        setup = {"type": "SetupScript", "fix_nameOfLayer": layer}
        if "ratioAttack" in plan:
            setup["ratioAttack"] = plan["ratioAttack"]
        comps = [setup]
        if "speed" in plan:
            comps.append({"type": "MovementScript",
                          "moveSpeed": round(template_value(KINDS[kind], "MovementScript", "moveSpeed") * plan["speed"], 2)})
        if "health" in plan:
            comps.append({"type": "HealthScript",
                          "health": round(template_value(KINDS[kind], "HealthScript", "health") * plan["health"])})
        if "range" in plan:
            comps.append({"type": "EnemyMovement",
                          "rangeAttack": round(template_value(KINDS[kind], "EnemyMovement", "rangeAttack") * plan["range"], 2)})
        objs.append({"name": "Enemy " + "ABCDEFGHIJ"[i], "template": KINDS[kind], "position": [x, y],
                     "layer": layer, "components": comps})
    if "spawner" in plan:
        objs += spawning(plan, w)
    for o in shared:
        o = json.loads(json.dumps(o))
        if o["name"] == "EnemiesManager" and plan.get("spawner") == "VikingSpawnEnemy":
            o["components"] = [{"type": "EnemiesManager", "SpawnSmooth": True}]
        if o["name"] == "Main Camera":
            for c in o["components"]:
                if c["type"] == "CameraScript":
                    c["viewBoundsMin"] = [-w / 2 - RIM, -VIEW / 2]
                    c["viewBoundsMax"] = [w / 2 + RIM, VIEW / 2]
        if o["name"] == "Match":
            o["children"] = []
            if "third" in plan:
                kind, value = plan["third"]
                mission = {"type": "MissionManager", "missC": kind}
                mission["completeInSeconds" if kind == "COMPLETE_IN" else "rate_health_left"] = value
                o["children"].append({"name": "Missions", "components": [mission]})
            flags = {k: True for k, on in (("modeBoxer", plan.get("boxer")), ("EndlessMode", plan.get("endless")),
                                           ("TwoPlayerSolo", plan.get("versus"))) if on}
            if flags:
                o["children"].append({"name": "GUIManager", "components": [{"type": "GUIManager", **flags}]})
            if plan.get("versus"):
                o["children"].append({"name": "Canvas", "children": [{"name": "HUD", "components": [
                    {"type": "GUIScreenSpace", "CanvasPlayerSecond": "@/VersusCanvas/CanvasPlayer2"}]}]})
        objs.append(o)
    if plan.get("versus"):
        objs.append({"name": "VersusCanvas", "template": "match/VersusCanvas", "children": [{"name": "Manager", "components": [
            {"type": "SoloModeManager", "guiMan": "@/Match/GUIManager#GUIManager"}]}]})
    return {"objects": objs}


def template_value(template, component, field):
    """A value of the template's own, such as its steering speed, which a level may scale."""
    with open(os.path.join(ROOT, "resources", template + ".json")) as f:
        comps = json.load(f)["components"]
    return next(c[field] for c in comps if c["type"] == component)


def spawning(plan, width):
    """Spawn points spread over the arena and the spawner that brings enemies in at the farthest one."""
    # inside the band where a fighter's chest is clear of floor and ceiling
    points = [(f"Spawn {i + 1}", round(x * width / 2, 1), y) for i, (x, y) in
              enumerate([(-0.8, -5), (-0.45, 5), (0, -6), (0.45, 5), (0.8, -5)])]
    spawner = {"type": plan["spawner"], "enemies": plan["pool"], "maxEnemy": plan["maxEnemy"],
               "posSpawn": [f"@/SpawnPoints/{name}" for name, _, _ in points]}
    if plan["spawner"] == "EndlessModeManager":
        spawner["enemiesMan"] = "@/EnemiesManager"
    comps = [spawner] + ([{"type": "AutoSpawnEnemies"}] if plan["spawner"] == "EndlessModeManager" else [])
    return [{"name": "SpawnPoints", "children": [{"name": n, "position": [x, y]} for n, x, y in points]},
            {"name": "EndlessMode" if plan.get("endless") else "Spawner", "components": comps}]


def ring(count, width):
    """Enemy places spread over the arena's right side, away from the player's start, and
    away from floor and ceiling."""
    return [(width / 2 - [14, 15, 7, 10, 19][i % 5], [-4, 5, 0, -6, 6][i % 5]) for i in range(count)]


def roster(kinds, width):
    return [(k, x, y) for k, (x, y) in zip(kinds, ring(len(kinds), width))]


def weapons(count, width, seed):
    """Weapons spread over the middle and the enemies' side: a player must fly out to fetch one."""
    out = []
    lo, hi = -width / 2 + 23, width / 2 - 6
    for i in range(count):
        kind = WEAPON_KINDS[(seed + i * 3) % len(WEAPON_KINDS)]
        x = round(lo + (i + 0.5) * (hi - lo) / count, 1)
        y = [-6, 6, -1, 9, -9][i % 5]
        out.append((kind, x, y, (i * 70) % 360 - 180))
    return out


# Each mode's levels rise in difficulty: more and tougher enemies that swing more often,
# ledges that crowd the air. Kinds: B brawler, H heavy, Q quick. Spikes hurt whoever has the
# least health left, so they sit on the enemies' side: a player who drives enemies into them
# gains, one who waits for the enemies to come never meets them.
CLASSIC = [
    # the first level's enemies come in briskly, so even a slow start meets them within the minute
    dict(width=54, kinds="BHQ", spikes=[("F", 12, 1)], ratioAttack=40, speed=1.25),
    dict(width=54, kinds="BQQ", spikes=[("C", 12, 1)], ratioAttack=45),
    dict(width=56, kinds="BBQ", spikes=[("C", 14, 1)], ratioAttack=50),
    dict(width=56, kinds="BHQ", spikes=[("F", 14, 1), ("C", 10, 1)], ratioAttack=55),
    dict(width=58, kinds="BBH", spikes=[("R", 0, 1), ("C", 12, 1)], ledges=[(25, -8, 4)], ratioAttack=55),
    # a spawning level: once the first two are down, three more come in one at a time
    dict(width=58, kinds="BQ", spikes=[("F", 16, 1)], ratioAttack=45, spawner="VikingSpawnEnemy",
         pool=["fighters/Enemy", "fighters/EnemyQuick"], maxEnemy=3),
    dict(width=60, kinds="BBHQ", spikes=[("F", 16, 1), ("C", 12, 1)], ratioAttack=50),
    dict(width=60, kinds="HQQB", spikes=[("R", 0, 1), ("C", 14, 1)], ledges=[(22, 9, 5), (26, -8, 4)],
         ratioAttack=55),
    dict(width=62, kinds="BBHQ", spikes=[("R", 0, 1), ("C", 12, 2)], ratioAttack=60),
    dict(width=62, kinds="HHQQ", spikes=[("F", 16, 2)], ratioAttack=60),
    dict(width=64, kinds="BBHQ", spikes=[("F", 16, 2), ("C", 12, 1)], ledges=[(24, -9, 5)], ratioAttack=65),
    dict(width=64, kinds="BHHQ", spikes=[("F", 18, 2), ("C", 12, 2), ("R", 0, 1)], ratioAttack=70),
]


# How much tougher than their templates each level's enemies are (a factor on their health), by
# mode and level. Measured with scripts/fight-stats over 20 seeds, so that the autopilot's wins fall
# through each mode and from the first mode to the last, and a waiting player loses the first two
# classic levels (checked on seeds 21-80 too). A fight plays almost the same every
# time (only the automatic-attack rolls vary), so one point of health can swing a level a lot.
TOUGHNESS = {
    "Classic": [1.7, 1.9, 0.92, 1.1, 0.9, 0.74, 1, 0.52, 0.8, 0.94, 1.07, 1.43],
    "Weapon": [1, 0.9, 1, 1, 0.79, 0.44, 1.03, 0.76, 1.2, 1.2, 1.1, 2.3],
    "Boxer": [0.94, 1.3, 1, 1.21, 0.93, 0.58, 0.98, 0.9, 1.07, 1.04, 1.08, 0.9],
    "Advanced": [1.06, 0.84, 1.1, 1.47, 1, 0.73, 1.25, 1, 0.7, 1.26, 1.54, 1.25],
}


# Where the classic levels leave the shared table. The first two levels' enemies come right up
# close, so a player who waits is fought by all of them at once and loses, while one who flies at
# them in turn wins; the second level's spikes lie under the player's start, where a fighter left
# alone sinks. The last level's enemies steer slower: its spikes on three sides are hard enough.
CLASSIC_OWN = {0: dict(range=0.25), 1: dict(range=0.35, speed=1.25, ratioAttack=40, spikes=[("F", -13, 1)]),
               11: dict(speed=0.85)}


def third_mission(i, enemies):
    """Every other level asks for speed (10 s an enemy), the rest for health left, more later on."""
    return ("COMPLETE_IN", 10 * enemies) if i % 2 == 0 else ("HEALTH_LEFT", 20 + 5 * (i // 4))


def mode_levels(key, base, extra):
    out = {}
    for i, plan in enumerate(base):
        plan = dict(plan)
        plan["enemies"] = roster(plan.pop("kinds"), plan["width"])
        plan["third"] = third_mission(i, len(plan["enemies"]) + plan.get("maxEnemy", 0))
        plan.update(extra(i, plan))
        if TOUGHNESS[key][i] != 1:
            plan["health"] = TOUGHNESS[key][i]
        out[f"{key}_{i + 1}"] = plan
    return out


def campaign():
    levels = {}
    levels.update(mode_levels("Classic", CLASSIC, lambda i, s: CLASSIC_OWN.get(i, {})))
    levels.update(mode_levels("Weapon", CLASSIC, lambda i, s: dict(
        weapons=weapons(2 + i // 3, s["width"], i), backdrop="#2a2238")))
    # boxers stop steering once in range, so they keep further off still, or they would drift onto a waiting player's fists
    levels.update(mode_levels("Boxer", CLASSIC, lambda i, s: dict(boxer=True, range=1.2, backdrop="#2b2226")))
    # the advanced mode starts where the classic one ends: enemies swing at more chances and
    # steer a quarter faster; the last level's tough enemies swing at fewer, or it could hardly be won
    levels.update(mode_levels("Advanced", CLASSIC, lambda i, s: dict(
        ratioAttack=75 if i == 11 else min(100, s["ratioAttack"] + 25), speed=1.25, backdrop="#1f2a2a")))
    return levels


def arenas():
    """The scenes outside the campaign on the same arena look: endless mode, the two versus arenas and
    the weapons showcase."""
    endless = dict(width=60, spikes=[("C", -12, 1)], ledges=[(-8, 9, 6), (8, -9, 6)], endless=True,
                   spawner="EndlessModeManager", maxEnemy=60,
                   pool=["fighters/EndlessEnemy", "fighters/EndlessEnemyHeavy", "fighters/EndlessEnemyQuick"])
    endless["enemies"] = roster("bhq", endless["width"])
    out = {"EndlessMode": endless}
    # every weapon kind lying about, a sword within the player's reach
    out["WeaponsArena"] = dict(width=56, enemies=roster("BHQ", 56), weapons=[
        ("Sword", -13.45, -1.1, -90), ("Sword", -7, -5, 20), ("Pistol", 7, -5, -30), ("MachinePistol", 6, 6, 200),
        ("Axe", -6, 6, 160), ("Nunchaku", 0, 9, -40), ("Dagger", 11, 1, 70), ("Baton", 0, -9, -110),
        ("Stick", -11, 1, 10), ("Pistol", 13, -12, 120), ("Sword", -13, 11, -150)])
    for name, boxer in (("2 Player", False), ("2PlayerBoxer", True)):
        w = 54
        # player one steers the orange fighter, player two the blue one (who takes the player's tag)
        out[name] = dict(width=w, enemies=[], versus=True, boxer=boxer,
                         backdrop="#2b2226" if boxer else "#222a40", players=[
            {"name": "Player 1", "template": "fighters/Enemy", "position": [-(w / 2 - 14), -2], "layer": "Enemy1",
             "components": [{"type": "EnemyMovement", "enabled": False}, {"type": "PlayerMovement", "movement": "@."},
                            {"type": "SetupScript", "fix_nameOfLayer": "Enemy1", "autoAttack": False,
                             "colorNormal": "#ff9f2e"}]},
            {"name": "Player 2", "template": "fighters/Player", "position": [w / 2 - 14, -2], "components": [
                {"type": "PlayerMovement", "enabled": False}, {"type": "PlayerNumberTwoMovement", "movement": "@."},
                {"type": "SetupScript", "colorNormal": "#3aa0ff"}]}])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=ROOT, help="the content folder to write into (default: the repository's)")
    a = ap.parse_args()
    with open(os.path.join(ROOT, "scenes", "Classic_1.json")) as f:
        base = json.load(f)
    shared = [o for o in base["objects"] if o["name"] not in DESIGNED and not o["name"].startswith("Enemy ")]
    levels = campaign()
    os.makedirs(os.path.join(a.out, "scenes"), exist_ok=True)
    for name, plan in {**levels, **arenas()}.items():
        with open(os.path.join(a.out, "scenes", name + ".json"), "w") as f:
            json.dump(level(plan, shared), f, indent=1)
            f.write("\n")
    with open(os.path.join(ROOT, "build.json")) as f:
        build = json.load(f)
    kept = [s for s in build["scenes"] if s not in levels]
    at = kept.index("Start") + 1 if "Start" in kept else len(kept)
    build["scenes"] = kept[:at] + list(levels) + kept[at:]
    with open(os.path.join(a.out, "build.json"), "w") as f:
        f.write('{ "scenes": [' + ", ".join(json.dumps(s) for s in build["scenes"]) + "] }\n")


if __name__ == "__main__":
    main()
