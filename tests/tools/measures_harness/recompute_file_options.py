#!/usr/bin/env python3
"""Recomputes by hand the case-wide items and replacement options and the installation progress of
a small file and compares them with what the measures engine gives (through kirn_measures_harness).

The file holds a lamp and a fan in several areas. The lamp's options are (exchange, associated) in
one area and (associated, exchange) in another: they merge into one case-wide item whose instances
list their options in the group's order. Option sets that differ (one option fewer, or one pair
matching and the other not) stay apart. The fan merges where its single exchange is the same item
from another transformation. A panel is added to two areas. The progress is recomputed for the
same file as a site assessment and as a verification file, whose occurrences count as installed
when inspected. Recommended items of the mapped classes hash as MD5 of class identifier and name.
Standard library only.

usage: recompute_file_options.py <kirn_measures_harness>
"""

import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile

MAPPED = ["Lamp", "Fan", "Sensor", "Driver"]
VERIFICATION_DATA = 7
AREAS = {  # name: (compare id, AreaCount)
    "A": ("{A0000001-0000-0000-0000-00000000000A}", 2),
    "B": ("{A0000002-0000-0000-0000-00000000000A}", None),
    "C": ("{A0000003-0000-0000-0000-00000000000A}", 3),
    "D": ("{A0000004-0000-0000-0000-00000000000A}", 1),
}
ITEMS = {  # area: [(name, class, hash, ItemCount)]
    "A": [("T8 Lamp", "Lamp", "HL", 4), ("Fan", "Fan", "HF", 2)],
    "B": [("T8 Lamp", "Lamp", "HL", 3), ("Fan", "Fan", "HF", 1)],
    "C": [("T8 Lamp", "Lamp", "HL", 1), ("Fan", "Fan", "HF", None)],
    "D": [("T8 Lamp", "Lamp", "HL", 2)],
}
NEW_ITEMS = {"LED": "Lamp", "LED Tube": "Lamp", "EC Fan": "Fan", "Sensor": "Sensor", "Driver": "Driver",
             "Panel": "Lamp"}


def item_text(name, serial):
    graph = {"$typename": "ZAZ_AreaItem", "$id": 1, "$selfcontained": True,
             "ID": "{C%07d-0000-0000-0000-000000000000}" % serial, "Name": name, "ClassIdentifier": NEW_ITEMS[name]}
    return base64.b64encode(json.dumps(graph).encode()).decode()


def target(area, count, **state):
    return dict({"areaCompareID": AREAS[area][0], "count": count}, **state)


def transformation(tid, operation, item, targets, hash_=None, follows=None):
    t = {"id": tid, "operation": operation, "filter": {},
         "actionV1": {"jsonObject": item_text(item, len(tid)) if item else "", "targets": targets}}
    if hash_:
        t["filter"] = {"filterMode": "hash", "filterHash": hash_}
    if follows:
        t["filter"] = {"filterMode": "transformation", "transformationID": follows}
    return t


MEASURES = {"items": [
    {"id": "M1", "usage": "Collection", "transformations": [
        transformation("XL", "exchange", "LED", [target("A", 2, availableIndicator=1), target("C", 1),
                                                 target("D", 1, inspectionState="passed")], hash_="HL"),
        transformation("SL", "associated", "Sensor", [target("A", 1, inspectionState="passed"), target("B", 1),
                                                      target("B", 4, isDeleted=True)], hash_="HL"),
        transformation("XL2", "exchange", "LED", [target("B", 3, availableIndicator=2)], hash_="HL"),
        transformation("DL", "associated", "Driver", [target("A", 2)], follows="XL"),
        transformation("XT", "exchange", "LED Tube", [target("D", 2)], hash_="HL"),
        transformation("XF", "exchange", "EC Fan", [target("A", 1), target("B", 1, inspectionState="passed")],
                       hash_="HF"),
        transformation("XF2", "exchange", "EC Fan", [target("C", 1)], hash_="HF"),
        transformation("SF", "associated", "Sensor", [target("C", 1)], hash_="HF"),
        transformation("AP", "add", "Panel", [target("A", 1, availableIndicator=1), target("B", 2)]),
        transformation("RM", "remove", None, [target("A", 5, availableIndicator=1)], hash_="HL"),
    ]},
    # A proposal copy: not among the collector measures.
    {"id": "P1", "usage": "Proposal", "collectorMeasureID": "M1", "transformations": [
        transformation("XL", "exchange", "LED", [target("A", 9, availableIndicator=1)], hash_="HL")]},
]}


def file_graph(file_type):
    areas = []
    next_id = 2
    for n, (name, (compare_id, count)) in enumerate(AREAS.items()):
        area_id = next_id
        next_id += 1
        area = {"$typename": "IBF_Area", "$id": area_id, "ID": "{E%07d-0000-0000-0000-000000000000}" % n,
                "Name": name, "CompareID": compare_id, "File": {"$ref": 1}, "AreaItems": []}
        if count is not None:
            area["AreaCount"] = count
        for m, (item_name, class_id, hash_, item_count) in enumerate(ITEMS[name]):
            item = {"$typename": "ZAZ_AreaItem", "ID": "{D%03d%04d-0000-0000-0000-000000000000}" % (n, m),
                    "Name": item_name, "ClassIdentifier": class_id, "AreaItemHashID": hash_, "Area": {"$ref": area_id}}
            if item_count is not None:
                item["ItemCount"] = item_count
            area["AreaItems"].append(item)
        areas.append(area)
    encode = lambda document: base64.b64encode(json.dumps(document).encode()).decode()
    return {"$typename": "IBF_File", "$id": 1, "$selfcontained": True,
            "ID": "{F0000025-0000-0000-0000-000000000000}", "FileID": "S-25", "FileType": file_type,
            "FileMeasures": encode(MEASURES), "FileProposals": encode({"items": []}), "Areas": areas}


# ---- The expected values, from the rules of the case-wide view -------------------------------

def new_item_hash(t):
    graph = json.loads(base64.b64decode(t["actionV1"]["jsonObject"]))
    return hashlib.md5((graph["ClassIdentifier"] + graph["Name"]).encode()).hexdigest().upper()


def collectors():
    return [m for m in MEASURES["items"] if m.get("usage", "") in ("", "Collection")]


def multiplicity(count):
    return count if count and count >= 1 else 1


def live_in(t, area_id, ignore_case=False):
    same = (lambda a, b: a.lower() == b.lower()) if ignore_case else (lambda a, b: a == b)
    return [g for g in t["actionV1"]["targets"] if not g.get("isDeleted") and same(g["areaCompareID"], area_id)]


def option(m, t, g, kind):
    return {"measure": m["id"], "transformation": t["id"], "count": g["count"], "type": kind,
            "hash": new_item_hash(t), "associated": []}


def area_list(name):
    """The area's existing items with their options, then its added items."""
    area_id, count = AREAS[name]
    mult = multiplicity(count)
    items = []
    for item_name, _, hash_, item_count in ITEMS[name]:
        options = []
        for m in collectors():
            for t in m["transformations"]:
                f = t["filter"]
                if f.get("filterMode") != "hash" or f.get("filterHash") != hash_:
                    continue
                if t["operation"] == "exchange":
                    made = [option(m, t, g, "exchanged") for g in live_in(t, area_id)]
                    for a in m["transformations"]:
                        if (a["operation"] == "associated" and a["filter"].get("filterMode") == "transformation"
                                and a["filter"].get("transformationID") == t["id"] and live_in(a, area_id)):
                            for o in made:
                                o["associated"] += [option(m, a, h, "associated")
                                                    for h in live_in(a, area_id, ignore_case=True)]
                    options += made
                elif t["operation"] == "associated":
                    options += [option(m, t, g, "associated") for g in live_in(t, area_id)]
        items.append({"area": area_id, "mult": mult, "hash": hash_, "existing": multiplicity(item_count),
                      "options": options})
    for m in collectors():
        for t in m["transformations"]:
            if t["operation"] == "add":
                for g in live_in(t, area_id, ignore_case=True):
                    items.append({"area": area_id, "mult": mult, "hash": "", "existing": 0,
                                  "options": [option(m, t, g, "added")]})
    return items


def instance(item, ordered):
    return {"areaID": item["area"], "entries": [
        {"transformationID": o["transformation"], "count": o["count"], "mult": item["mult"]} for o in ordered]}


def paired(group, options):
    """The options in the group's order when they pair one to one by hash and type."""
    if not options or len(group) != len(options):
        return None
    left = list(options)
    ordered = []
    for g in group:
        match = next((o for o in left if (o["hash"], o["type"]) == (g["hash"], g["type"])), None)
        if match is None:
            return None
        left.remove(match)
        ordered.append(match)
    return ordered


def case_wide():
    lists = [[item for item in area_list(name) if item["options"]] for name in AREAS]
    result = []
    for item in [i for l in lists for i in l if i["hash"]]:
        for entry in result:
            ordered = entry["hash"] == item["hash"] and paired(entry["group"], item["options"])
            if ordered:
                entry["instances"].append(instance(item, ordered))
                break
        else:
            result.append({"hash": item["hash"], "group": item["options"], "instances": [instance(item, item["options"])]})
    for item in [i for l in lists for i in l if not i["hash"]]:
        only = item["options"][0]
        first = next((e for e in result if e["hash"] == only["hash"]), None)
        if first and len(first["group"]) == 1 and (first["group"][0]["hash"], first["group"][0]["type"]) == (
                only["hash"], only["type"]):
            first["instances"].append(instance(item, [only]))
        else:
            result.append({"hash": only["hash"], "group": [only], "instances": [instance(item, [only])]})
    return [{"hash": e["hash"],
             "group": [{"transformationID": o["transformation"], "itemType": o["type"]} for o in e["group"]],
             "instances": [{"areaID": i["areaID"], "entries": [{"transformationID": x["transformationID"],
                                                                "count": x["count"]} for x in i["entries"]]}
                           for i in e["instances"]],
             "totals": [sum(i["entries"][k]["count"] * i["entries"][k]["mult"] for i in e["instances"])
                        for k in range(len(e["group"]))]}
            for e in result]


def progress(file_type):
    installed = total = 0
    for m in collectors():
        for t in m["transformations"]:
            if t["operation"] not in ("add", "associated", "exchange") or not t["actionV1"]["jsonObject"]:
                continue
            for g in t["actionV1"]["targets"]:
                if g.get("isDeleted"):
                    continue
                area = next((a for a in AREAS.values() if a[0].lower() == g["areaCompareID"].lower()), None)
                units = (multiplicity(area[1]) if area else 0) * g["count"]
                total += units
                done = g.get("inspectionState") if file_type == VERIFICATION_DATA else g.get("availableIndicator", 0) > 0
                installed += units if done else 0
    return {"installedCount": installed, "totalCount": total}


# ---- Comparison -----------------------------------------------------------------------------

def run(harness, *arguments):
    out = subprocess.run([harness, "--mapped", ",".join(MAPPED), *arguments], check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out)


def main():
    harness = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for file_type in (0, VERIFICATION_DATA):
            path = os.path.join(work, "file%d.json" % file_type)
            with open(path, "w") as out:
                json.dump(file_graph(file_type), out)
            if file_type == 0:
                expected, got = case_wide(), run(harness, "file-options", path)
                if got != expected:
                    failures.append("case-wide items differ:\n engine %s\n by hand %s" % (
                        json.dumps(got, indent=1), json.dumps(expected, indent=1)))
            expected, got = progress(file_type), run(harness, "file-progress", path)
            if got != expected:
                failures.append("progress of file type %d: engine %s, by hand %s" % (file_type, got, expected))

    # The fixture must show what it claims: the lamp of A and B merged in the group's order, the
    # other option sets apart, and the verification file counting other occurrences.
    lamp = case_wide()[0]
    assert [i["areaID"] for i in lamp["instances"]] == [AREAS["A"][0], AREAS["B"][0]], lamp
    assert [e["transformationID"] for e in lamp["instances"][1]["entries"]] == ["XL2", "SL"], lamp
    assert sum(1 for e in case_wide() if e["hash"] == "HL") == 3
    assert progress(0) != progress(VERIFICATION_DATA)
    if failures:
        print("\n".join(failures))
        return 1
    print("case-wide items and progress: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
