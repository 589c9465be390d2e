#!/usr/bin/env python3
"""Plays title A's synthetic edition with long random input scripts, each
made from a seed (the same seed, the same script), and reports the runs
that went wrong: a crash or non-zero exit, a sanitizer report, a hang, a
black last frame, a second run of the same script that ends on another
world, or a quick load that does not bring back the world of its save.

    GK_BUILD_DIR=build-dev scripts/make-synthetic-edition.sh /tmp/ed
    python3 scripts/playtest.py --exe build-dev/glimmerak-testbuild --edition /tmp/ed \\
        [--first 1] [--count 50] [--length 300] [--jobs 2] [--mode play|saveload|launcher]
    python3 scripts/playtest.py --print 17      # the script of seed 17

    scripts/make-synthetic-edition.sh --veskar /tmp/vk
    python3 scripts/playtest.py --game veskar --exe build-dev/glimmerak-testbuild --edition /tmp/vk

--game veskar plays title D's synthetic disc in the play mode: random
start-up scripts (keys and clicks over its screens), most of them then
into dungeon 1 through the forcefield and on with its keys and its
control grid.

    scripts/make-synthetic-edition.sh --zorva /tmp/zd /tmp/zd.catalogue
    python3 scripts/playtest.py --game zorva --exe build-dev/glimmerak-testbuild --edition /tmp/zd

--game zorva plays title E's synthetic disc (its sheet, <edition>/cue/disc.cue)
with scripts of title waits and presses, menu keys, walking, pausing, the
leader keys, F5 and back; its dungeon is drawn cleared, so a black frame
there is what the build promises.

    scripts/make-synthetic-edition.sh --tk2 /tmp/t2 /tmp/t2.catalogue
    python3 scripts/playtest.py --game tk2 --exe build-dev/glimmerak-testbuild --edition /tmp/t2 \\
        [--mode play|saveload]

--game tk2 plays title C's synthetic DOS folder (<edition>/dos): presses
over its intro and start menu, most scripts then the menu's new game and
on with the dungeon's keys and clicks. Its saveload mode resumes the
edition's own saved game (<edition>/dos/data/wmsave0.dat, which the
program cannot write) with --save: once alone, which must stand on the
save's square, then twice with the same moves, which must end alike; F5
is pressed among them and must write nothing, since title C has no save
writer.

    scripts/make-synthetic-edition.sh --rqz-atari /tmp/rb        # or --rqz-fmtowns, --rqz-amiga31
    python3 scripts/playtest.py --game rqz --exe build-dev/glimmerak-testbuild --edition /tmp/rb \\
        [--mode play|saveload]

--game rqz plays one of title B's synthetic forms (the Atari ST floppies,
the FM Towns CD image, found by its REKZAAL.CUE and started with
--platform fm-towns, or the Amiga 3.1 folder): the probe enters the game
past the form's own start-up, then random keys and clicks over the dungeon
and its panels. Its saveload mode quick-saves (F5) after such a script,
makes moves that cannot save, quick-loads (F9) and compares the world's
hash (rqzWorldHash) with the one at the save; F5 must leave a file.

play: the boot probe (one tick a frame, so a script is repeatable) runs
each script twice; a sanitizer build (its path holds "asan") once.
saveload: a script, a quick save, moves that cannot save, a quick load;
the world after the load must be the one after the save (a dead party's
save is refused, and such a run is passed over). launcher: the program
without --game, keys and clicks over the whole window, under the real
main loop. Each run has a home folder of its own; failed runs keep it.
"""
import argparse
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

# The hall's two mirrors: BRAKKA resurrected, ORWENA reincarnated as NOVA
# (window points of the 960x540 window, picture scaled 2.7 from x 48).
RECRUIT = ("tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,tr,tr,click:348:221,click:561:297,"
           "click:402:351,click:429:351,click:348:378,click:348:324,click:604:408")
# Out of the hall over the plate and through the door it opens.
WALK_OUT = "tr,up,tr,up,up,up,up,tr,wait:6,up,up,up"
MENU = ["up", "down", "sl", "sr", "tl", "tr", "space", "enter", "tab", "rest", "stairs", "g", "p", "use",
        "rune1", "rune2", "rune3", "rune4", "rune5", "rune6", "cast", "clear"]
KEYS = ["up", "down", "left", "right", "home", "end", "enter", "kp-enter", "space", "tab", "f1", "f5", "f9",
        "f10", "f11", "comma", "period", "kp-1", "kp-2", "kp-3", "kp-4", "kp-5", "kp-6", "kp-8", "kp-9"] + \
    list("123456acdegijklmpqrsuvwxz")
# Inputs that cannot save, quit or load.
SAFE = ["up", "down", "sl", "sr", "tl", "tr", "space", "tab", "rest", "g", "p", "use",
        "rune1", "rune2", "rune3", "rune4", "rune5", "rune6", "cast", "clear", "key:i", "key:m"]
LAUNCHER_KEYS = ["up", "down", "left", "right", "enter", "esc", "tab", "space", "home", "end", "f1", "f5", "f9",
                 "f10", "comma", "period", "kp-enter"] + list("123456acdegijklmpqrsuvwxz")


# Title D: the first stage, two heroes raised and the forcefield (picture
# points (130,71), (161,83), (161,94), (123,165)); the control grid's twelve
# buttons are 44x19 from (182,123).
VESKAR_TO_DUNGEON = "enter,click:399:191,click:482:224,click:482:253,click:380:445"
# Back leaves title D's dungeon for the launcher, which ends the run: it is
# left out of the dungeon's keys.
VESKAR_MENU = ["up", "down", "sl", "sr", "tl", "tr", "left", "right", "space", "enter", "tab", "g", "p", "use",
               "key:i", "key:f5"]


def window_point(px, py):
    """A point of the 320x200 picture in the 960x540 window."""
    return int(48 + px * 2.7), int(py * 2.7)


def play_script(seed, length):
    r = random.Random(seed)
    steps = []
    if r.random() < 0.75:
        steps.append(RECRUIT)
        if r.random() < 0.5:
            steps.append(WALK_OUT)
    for _ in range(length):
        k = r.random()
        if k < 0.35:
            steps.append(r.choice(MENU))
        elif k < 0.55:
            steps.append("key:" + r.choice(KEYS))
        elif k < 0.80:
            if r.random() < 0.85:
                x, y = window_point(r.randrange(320), r.randrange(200))
            else:
                x, y = r.randrange(-20, 1000), r.randrange(-20, 560)
            kind = r.random()
            if kind < 0.6:
                steps.append(f"click:{x}:{y}")
            elif kind < 0.75:
                steps += [f"rightdown:{x}:{y}", f"rightup:{x}:{y}"]
            elif kind < 0.85:
                x2, y2 = window_point(r.randrange(320), r.randrange(200))
                steps += [f"leftdown:{x}:{y}", f"move:{x2}:{y2}", f"leftup:{x2}:{y2}"]
            else:
                steps.append(f"move:{x}:{y}")
        elif k < 0.88:
            steps.append(f"wait:{r.randrange(1, 40)}")
        elif k < 0.93:
            steps.append("key:i")
            for _ in range(r.randrange(1, 5)):
                x, y = window_point(r.randrange(0, 230), r.randrange(30, 170))
                steps.append(f"click:{x}:{y}")
            steps.append("key:i")
        elif k < 0.97:
            steps += [f"rune{r.randrange(1, 7)}" for _ in range(r.randrange(1, 5))] + ["cast"]
        else:
            # Esc leaves the game, which ends the script: seldom.
            steps.append(r.choice(["key:f5", "key:f9", "rest", "rest,wait:30,rest", "key:f5,key:f9"] +
                                  (["esc"] if r.random() < 0.05 else [])))
    return ",".join(steps)


def veskar_script(seed, length):
    r = random.Random(seed)
    steps = []
    # The start-up screens on their own now and then: keys and clicks on
    # anything, Esc seldom (it ends the run at the launcher).
    if r.random() < 0.25:
        for _ in range(r.randrange(1, 12)):
            if r.random() < 0.5:
                steps.append(r.choice(["enter", "up", "down", "left", "right", "space", "key:f5"] +
                                      (["esc"] if r.random() < 0.05 else [])))
            else:
                x, y = window_point(r.randrange(320), r.randrange(200))
                steps.append(f"click:{x}:{y}")
    if r.random() < 0.85:
        steps.append(VESKAR_TO_DUNGEON)
    for _ in range(length):
        k = r.random()
        if k < 0.55:
            steps.append(r.choice(VESKAR_MENU))
        elif k < 0.80:
            x, y = window_point(182 + r.randrange(132), 123 + r.randrange(76))
            steps.append(r.choice(["click", "move"]) + f":{x}:{y}")
        elif k < 0.92:
            x, y = window_point(r.randrange(320), r.randrange(200))
            steps.append(r.choice(["click", "rightdown", "move"]) + f":{x}:{y}")
        else:
            steps.append(f"wait:{r.randrange(1, 40)}")
    return ",".join(steps)


# Title C: the DOS intro skipped with Enter, then the start menu's new
# game; the party's square and facing where the edition's save stands.
TK2_TO_DUNGEON = "enter,wait:5,click:tk2-new-game,wait:5"
TK2_SAVED_PARTY = "9,5,2"
# The dungeon's keys (README), F5 among them; Esc, which leaves the game,
# is drawn seldom.
TK2_PLAY = ["up", "down", "sl", "sr", "tl", "tr", "key:w", "key:s", "key:a", "key:d", "key:q", "key:e", "space",
            "enter", "tab", "g", "p", "use", "key:i", "rest", "stairs", "rune1", "rune2", "rune3", "rune4", "rune5",
            "rune6", "cast", "clear", "key:f5", "key:f9", "key:kp-5", "key:kp-4", "key:kp-6"]


def tk2_moves(r, length):
    steps = []
    for _ in range(length):
        k = r.random()
        if k < 0.005:
            steps.append("esc")
        elif k < 0.65:
            steps.append(r.choice(TK2_PLAY))
        elif k < 0.88:
            x, y = window_point(r.randrange(320), r.randrange(200))
            steps.append(r.choice(["click", "click", "rightdown", "move"]) + f":{x}:{y}")
        else:
            steps.append(f"wait:{r.randrange(1, 30)}")
    return steps


def tk2_script(seed, length):
    r = random.Random(seed)
    steps = []
    # Now and then the start-up on its own first: the intro and the menu
    # pressed and clicked anywhere.
    if r.random() < 0.2:
        for _ in range(r.randrange(1, 10)):
            if r.random() < 0.5:
                steps.append(r.choice(["enter", "up", "down", "space", "key:f5", "wait:3"]))
            else:
                x, y = window_point(r.randrange(320), r.randrange(200))
                steps.append(f"click:{x}:{y}")
    if r.random() < 0.85:
        steps.append(TK2_TO_DUNGEON)
    return ",".join(steps + tk2_moves(r, length))


# Title B's dungeon keys and words; Esc, which leaves the game, is drawn
# seldom.
RQZ_PLAY = ["up", "down", "sl", "sr", "tl", "tr", "left", "right", "space", "return", "tab", "g", "p", "use",
            "rest", "key:i", "key:m", "key:f1", "key:f2", "key:f3", "key:f4", "key:home",
            "key:kp-enter", "rune1", "rune2", "rune3", "rune4", "rune5", "rune6", "cast", "clear"]
# Inputs that cannot save, quit or load.
RQZ_SAFE = ["up", "down", "sl", "sr", "tl", "tr", "left", "right", "space", "tab", "rest", "g", "p", "use",
            "rune1", "rune2", "cast", "clear", "key:i", "key:m"]


def rqz_script(seed, length):
    r = random.Random(seed)
    steps = ["wait:2"]
    for _ in range(length):
        k = r.random()
        if k < 0.005:
            steps.append("esc")
        elif k < 0.60:
            steps.append(r.choice(RQZ_PLAY))
        elif k < 0.85:
            x, y = window_point(r.randrange(320), r.randrange(200))
            kind = r.random()
            if kind < 0.6:
                steps.append(f"click:{x}:{y}")
            elif kind < 0.8:
                steps += [f"rightdown:{x}:{y}", f"rightup:{x}:{y}"]
            else:
                steps.append(f"move:{x}:{y}")
        elif k < 0.95:
            steps.append(f"wait:{r.randrange(1, 30)}")
        else:
            steps.append(r.choice(["key:f5", "key:f9", "key:f5,key:f9"]))
    return ",".join(steps)


def rqz_saveload_scripts(seed, length):
    r = random.Random(seed * 7919 + 1)
    prefix = rqz_script(seed, length) + ",key:f5,wait:1"
    moves = ",".join(r.choice(RQZ_SAFE) if r.random() < 0.85 else f"wait:{r.randrange(1, 30)}"
                     for _ in range(r.randrange(5, 60)))
    return prefix, prefix + "," + moves + ",key:f9,wait:1"


def tk2_resume_script(seed, length):
    return ",".join(["wait:2"] + tk2_moves(random.Random(seed * 7919 + 3), length))


def saveload_scripts(seed, length):
    r = random.Random(seed * 7919 + 1)
    prefix = play_script(seed, length) + ",key:f5"
    moves = ",".join(r.choice(SAFE) if r.random() < 0.85 else f"wait:{r.randrange(1, 30)}"
                     for _ in range(r.randrange(5, 60)))
    return prefix, prefix + "," + moves + ",key:f9"


def launcher_script(seed, length):
    r = random.Random(seed)
    steps = ["wait:2"]
    for _ in range(length):
        k = r.random()
        if k < 0.4:
            steps.append(r.choice(["up", "down", "left", "right", "enter", "esc", "tab", "space"]))
        elif k < 0.6:
            steps.append("key:" + r.choice(LAUNCHER_KEYS))
        elif k < 0.9:
            steps.append(f"click:{r.randrange(960)}:{r.randrange(540)}")
        else:
            steps.append(f"wait:{r.randrange(1, 10)}")
    return ",".join(steps)


ZORVA_MENU = ["d", "u", "return", "key:right", "sr", "back"]
ZORVA_PLAY = ["u", "down", "sl", "sr", "tl", "tr", "key:up", "key:down", "key:left", "key:right", "space",
              "tab", "key:f5", "key:f1", "key:f2", "return", "rest", "g", "p", "cast", "act"]


def zorva_script(seed, length):
    r = random.Random(seed)
    steps = [f"wait:{r.randrange(0, 120)}"]
    # The title's presses before and after its start, then the menu.
    for _ in range(r.randrange(1, 8)):
        steps.append(r.choice(["return", "wait:10", "d", "u", "key:right"]))
    for _ in range(r.randrange(0, 12)):
        steps.append(r.choice(ZORVA_MENU) if r.random() < 0.97 else "back")
    steps += ["u", "u", "u", "return"]
    for _ in range(length):
        x = r.random()
        if x < 0.01:
            steps.append("back")
        elif x < 0.75:
            steps.append(r.choice(ZORVA_PLAY))
        else:
            steps.append(f"wait:{r.randrange(1, 12)}")
    return ",".join(steps)


def rqz_fmtowns(args):
    return os.path.exists(os.path.join(args.edition, "REKZAAL.CUE"))


def run(args, script, launcher=False, extra=()):
    d = tempfile.mkdtemp(prefix="gk-playtest-")
    os.mkdir(os.path.join(d, "home"))
    os.mkdir(os.path.join(d, "shots"))
    os.mkdir(os.path.join(d, "saves"))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(d, "home"),
           "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
           "GLIMMERAK_TEST_CATALOGUE": args.edition.rstrip("/") + ".catalogue",
           "GLIMMERAK_QUICKSAVE_PATH": os.path.join(d, "quick.sav"),
           "GLIMMERAK_TK2_SAVE_ROOT": os.path.join(d, "saves"),
           "ASAN_OPTIONS": "detect_leaks=1", "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"}
    if launcher:
        env.update({"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT": "1",
                    "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR": os.path.join(d, "shots")})
        argv = [args.exe, "--data-dir", args.edition, "--duration", "-1", "--script", script]
    else:
        env.update({"GLIMMERAK_AUTOTEST_PLAY_LOG": os.path.join(d, "play.log"),
                    "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR": os.path.join(d, "shots")})
        if args.game == "zorva":
            argv = [args.exe, "--boot-probe", "--game", "zorva", "--data-dir",
                    os.path.join(args.edition, "cue", "disc.cue"), "--boot-probe-frames", "0", "--script", script]
        elif args.game == "tk2":
            argv = [args.exe, "--boot-probe", "--game", "tk2", "--data-dir", os.path.join(args.edition, "dos"),
                    "--boot-probe-frames", "2", "--script", script] + list(extra)
        elif args.game == "rqz":
            # The probe asks for no frames: the game runs past the form's
            # own start-up from the first tick.
            towns = ["--platform", "fm-towns"] if rqz_fmtowns(args) else []
            argv = [args.exe, "--boot-probe", "--game", "rqz", "--data-dir", args.edition] + towns + \
                ["--script", script]
        else:
            argv = [args.exe, "--boot-probe", "--game", args.game, "--data-dir", args.edition, "--boot-probe-frames",
                    "2", "--script", script]
    started = time.time()
    try:
        p = subprocess.run(argv, env=env, capture_output=True, timeout=args.timeout, cwd=d)
        code, err = p.returncode, p.stderr.decode("latin1")
    except subprocess.TimeoutExpired as e:
        code, err = "hang", (e.stderr or b"").decode("latin1")
    # Title E's dungeon is drawn cleared in this build.
    cleared = args.game == "zorva"
    res = {"code": code, "seconds": round(time.time() - started, 1), "dir": d, "err": err, "zorva": cleared}
    # Nothing of title C writes a save: F5 is refused on the screen.
    res["written"] = sorted(os.listdir(os.path.join(d, "saves"))) + \
        (["quick.sav"] if os.path.exists(os.path.join(d, "quick.sav")) else [])
    receipt = next((l.split(": ", 1)[1] for l in err.splitlines()
                    if l.startswith("GLIMMERAK BOOT PROBE READY: ")), "")
    res["fields"] = dict(kv.split("=", 1) for kv in receipt.split() if "=" in kv)
    log = os.path.join(d, "play.log")
    res["log"] = open(log, "rb").read() if os.path.exists(log) else b""
    res["sanitizer"] = [l for l in err.splitlines() if "runtime error" in l or "Sanitizer" in l][:5]
    shots = os.listdir(os.path.join(d, "shots"))
    res["black"] = None
    if shots:
        data = open(os.path.join(d, "shots", shots[0]), "rb").read()
        pixels = data[int.from_bytes(data[10:14], "little"):]
        res["black"] = not any(pixels)
        res["frame"] = hashlib.md5(pixels).hexdigest()
    return res


def faults_of(res):
    faults = []
    if res["code"] != 0:
        faults.append(f"exit {res['code']}")
    if res["sanitizer"]:
        faults.append("sanitizer")
    # Title E's dungeon is drawn cleared in this build.
    if res["black"] and res["fields"].get("levelLoaded") != "1" if res.get("zorva") else res["black"]:
        faults.append("black frame")
    if res["black"] is None and res["code"] == 0:
        faults.append("no frame")
    if res["written"] and res["fields"].get("gameId") == "tk2":
        faults.append(f"wrote {res['written']}")
    return faults


def world_of(res):
    f = res["fields"]
    ticks = [l for l in res["log"].decode("latin1").splitlines() if l.startswith("tick=")]
    if f.get("gameId") == "tk2":
        return (f.get("runtimeTick"), f.get("party"), f.get("map"), f.get("champions"), f.get("tk2Session"),
                f.get("tk2FrameCheck"))
    if f.get("gameId") == "rqz":
        return (f.get("runtimeTick"), f.get("party"), f.get("map"), f.get("champions"), f.get("rqzWorldHash"))
    if f.get("gameId") == "veskar":
        return (f.get("runtimeTick"), f.get("party"), f.get("map"), f.get("champions"),
                f.get("veskarActiveChampion"), f.get("veskarSelectedItemNameFnv1a"))
    return (f.get("tk1WorldTick"), f.get("party"), f.get("map"), f.get("champions"), ticks[-1:] or None)


def check(args, seed):
    if args.mode == "launcher":
        res = run(args, launcher_script(seed, args.length), launcher=True)
        return seed, faults_of(res), [res]
    if args.mode == "saveload" and args.game == "tk2":
        # The save alone stands on its square; the same moves after it end
        # on the same world twice.
        save = ["--save", os.path.join(args.edition, "dos", "data", "wmsave0.dat")]
        first = run(args, "wait:1", extra=save + ["--boot-probe-expect-runtime", "--boot-probe-expect-party",
                                                   TK2_SAVED_PARTY])
        moves = tk2_resume_script(seed, args.length)
        a, b = run(args, moves, extra=save), run(args, moves, extra=save)
        faults = faults_of(first) + faults_of(a) + faults_of(b)
        if first["code"] != 0:
            faults.append("the save did not resume on its square")
        if not faults and (a["log"], a.get("frame"), world_of(a)) != (b["log"], b.get("frame"), world_of(b)):
            faults.append("two runs after one resume differ")
        return seed, faults, [first, a, b]
    if args.mode == "saveload" and args.game == "rqz":
        # The world after F9 is the world F5 wrote; F5 leaves its file
        # unless the party is dead or the script left the game first.
        saved, loaded = rqz_saveload_scripts(seed, args.length)
        a, b = run(args, saved), run(args, loaded)
        faults = faults_of(a) + faults_of(b)
        # A script that confirmed the way back to the launcher (escape, then
        # return) has left the game, though the probe's last phase still
        # names the runtime.
        playing = a["fields"].get("phase") == "runtime" and "BACK TO LAUNCHER" not in a["err"]
        if not faults and playing and "quick.sav" not in a["written"] and "PARTY IS DEAD" not in a["err"]:
            faults.append("F5 wrote no save")
        if not faults and playing and world_of(a) != world_of(b):
            faults.append(f"load gave {world_of(b)}, save had {world_of(a)}")
        return seed, faults, [a, b]
    if args.mode == "saveload":
        saved, loaded = saveload_scripts(seed, args.length)
        a, b = run(args, saved), run(args, loaded)
        faults = faults_of(a) + faults_of(b)
        if not faults and world_of(a) != world_of(b):
            # A dead party's world stands still, and its save is refused.
            still = run(args, saved + ",wait:5")
            if world_of(still)[0] != world_of(a)[0]:
                faults.append(f"load gave {world_of(b)[:4]}, save had {world_of(a)[:4]}")
            shutil.rmtree(still["dir"], ignore_errors=True)
        return seed, faults, [a, b]
    script = (veskar_script(seed, args.length) if args.game == "veskar"
              else zorva_script(seed, args.length) if args.game == "zorva"
              else tk2_script(seed, args.length) if args.game == "tk2"
              else rqz_script(seed, args.length) if args.game == "rqz" else play_script(seed, args.length))
    a = run(args, script)
    faults = faults_of(a)
    runs = [a]
    if "asan" not in os.path.basename(os.path.dirname(os.path.abspath(args.exe))):
        b = run(args, script)
        runs.append(b)
        if (a["log"], a.get("frame"), world_of(a)) != (b["log"], b.get("frame"), world_of(b)):
            faults.append("two runs of one script differ")
    return seed, faults, runs


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe")
    ap.add_argument("--edition")
    ap.add_argument("--first", type=int, default=1)
    ap.add_argument("--count", type=int, default=20)
    ap.add_argument("--length", type=int, default=300)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=int, default=300)
    ap.add_argument("--mode", choices=["play", "saveload", "launcher"], default="play")
    ap.add_argument("--game", choices=["tk1", "veskar", "zorva", "tk2", "rqz"], default="tk1")
    ap.add_argument("--print", type=int, metavar="SEED", help="print the script of a seed and stop")
    args = ap.parse_args()
    if args.print is not None:
        print(launcher_script(args.print, args.length) if args.mode == "launcher"
              else veskar_script(args.print, args.length) if args.game == "veskar"
              else zorva_script(args.print, args.length) if args.game == "zorva"
              else (tk2_resume_script if args.mode == "saveload" else tk2_script)(args.print, args.length)
              if args.game == "tk2"
              else (rqz_saveload_scripts(args.print, args.length)[1] if args.mode == "saveload"
                    else rqz_script(args.print, args.length)) if args.game == "rqz"
              else play_script(args.print, args.length))
        return 0
    if not args.exe or not args.edition:
        ap.error("--exe and --edition are needed")
    if args.game == "veskar" and args.mode != "play":
        ap.error("--game veskar plays in the play mode only")
    # Each run has its own working folder, so relative paths would not be found.
    args.exe, args.edition = os.path.abspath(args.exe), os.path.abspath(args.edition)
    failed = 0
    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        for seed, faults, runs in pool.map(lambda s: check(args, s), range(args.first, args.first + args.count)):
            line = {"seed": seed, "faults": faults, "seconds": [r["seconds"] for r in runs]}
            if faults:
                failed += 1
                line["dirs"] = [r["dir"] for r in runs]
                line["err"] = runs[0]["err"][-1500:]
            else:
                for r in runs:
                    shutil.rmtree(r["dir"], ignore_errors=True)
            print(json.dumps(line), flush=True)
    print(f"{args.count - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
