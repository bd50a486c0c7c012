#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs, made from the game's real data, into OUT/<fuzzer>/.

scene_reader: every scene file, the largest too, and each prefab both instanced from a scene and
inlined as a scene's one object. prefs_reader: stores holding the game's real record keys (the
names of the rewarded locks and the privacy record). play_reader: play files that tap, press, drag
and wait on the real objects of the main scene, with every command of the driver.

usage: tools/fuzz_seeds.py OUT
"""
import json
import pathlib
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"


def objects(node):
    if isinstance(node, dict):
        if "name" in node:
            yield node
        for v in node.values():
            yield from objects(v)
    elif isinstance(node, list):
        for v in node:
            yield from objects(v)


def scene_seeds(out):
    for f in sorted(SCENES.glob("*.json")):
        if f.name != "build.json":
            shutil.copy(f, out / f.name)
    for f in sorted((SCENES / "prefabs").rglob("*.json")):
        rel = f.relative_to(SCENES).as_posix()
        stem = rel.replace("/", "_")
        (out / ("instance_" + stem)).write_text(json.dumps({"objects": [{"instance": rel}]}))
        inline = json.loads(f.read_text())["object"]
        (out / ("inline_" + stem)).write_text(json.dumps({"objects": [inline]}, indent=1))


def record_keys():
    keys = {"PrivacyAccepted"}
    for f in SCENES.glob("*.json"):
        for o in objects(json.loads(f.read_text())):
            for c in o.get("components", []):
                if isinstance(c, dict) and c.get("type") == "RewardedVideoAdCaller":
                    keys.add(o["name"])
    return sorted(keys)


def prefs_seeds(out):
    keys = record_keys()
    (out / "empty.json").write_text("{}\n")
    (out / "privacy.json").write_text(json.dumps({"PrivacyAccepted": 1}, indent=2) + "\n")
    (out / "all.json").write_text(json.dumps({k: 1 for k in keys}, indent=2) + "\n")
    (out / "wide.json").write_text('{"AdButton (3)": 18446744073709551615, "AdButton (4)": -2147483649}\n')
    (out / "huge.json").write_text('{"AdButton (3)": 1e400, "AdButton (4)": -1e308, "PrivacyAccepted": 1}\n')
    (out / "bad_records.json").write_text('{"AdButton": 1, "Music": 1.5, "VoiceOff": "no", "AdButton (5)": [1]}\n')


def play_seeds(out):
    main = json.loads((SCENES / "MainScene.json").read_text())
    names = sorted({o["name"] for o in objects(main) if isinstance(o.get("name"), str)})
    taps = "".join(f"tap {n}\n" for n in names[:20])
    (out / "taps.play").write_text("# every object of the main scene\nwait 0.5\n" + taps + "quit\n")
    (out / "commands.play").write_text(
        "wait 1.25\nuntil-scene MainScene 5\npress Canvas\nrelease Canvas\n"
        f"drag {names[0]} to {names[-1]} 0.25\nsafe-area 0 0 1920 1080\n"
        "screenshot /tmp/x.png\ndump /tmp/x.json\nquit\n")
    (out / "fields.play").write_text("tap MainView2.privacyPanel\ntap TreeCutting2.tree[2]\ntap Canvas/Panel[1]/Button\n")
    (out / "keys.play").write_text("key space\nkey-down return\nwait 2\nkey-up return\nkey left shift\nkey a\n"
                                   "button a\nbutton dpleft\nbutton start\nkey escape\n")


def main():
    out = pathlib.Path(sys.argv[1])
    for name, make in (("scene_reader", scene_seeds), ("prefs_reader", prefs_seeds), ("play_reader", play_seeds)):
        d = out / name
        shutil.rmtree(d, ignore_errors=True)
        d.mkdir(parents=True)
        make(d)


if __name__ == "__main__":
    main()
