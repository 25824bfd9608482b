#!/usr/bin/env python3
"""Recomputes by hand the proposal results of a small file and compares them with the results
the measures engine stores for it (through kirn_measures_harness), to 1e-9.

The file holds areas with several copies (AreaCount), existing items with schedules and per-fuel
consumption rates, utilities with base and peak prices, and proposals whose measures remove,
exchange, recount (up and down), add and associate items and add a control of one measure that
reaches an item another measure exchanged. Standard library only.

usage: recompute_results.py <kirn_measures_harness> <file.json>
"""

import base64
import json
import math
import subprocess
import sys

FUELS = ["Electricity", "Gas", "Oil", "Water", "Propane", "Other"]
LIFETIME_YEARS = 5.0
NO_VALUE = 999999999.0
CONTROL_CLASSES = ["Sensor"]


def zeros():
    return [0.0] * len(FUELS)


def rates_of(item):
    return [float(item.get("EnergyConsumptionRate" + fuel) or 0.0) for fuel in FUELS]


def weight(count):
    count = count or 0
    return count if count >= 1 else 1


def new_item(text):
    return json.loads(base64.b64decode(text))


class Record:
    def __init__(self, measure, count, entry, rates, schedule, in_peak, pair_count):
        self.measure = measure
        self.count = count
        self.costs = (entry["mc"], entry["mp"], entry["lc"], entry["lp"])
        self.non_peak = [rate * (schedule - in_peak) * pair_count for rate in rates]
        self.in_peak = [rate * in_peak * pair_count for rate in rates]
        self.after_non_peak = list(self.non_peak)
        self.after_in_peak = list(self.in_peak)
        self.control_non_peak = zeros()
        self.control_in_peak = zeros()

    def copy_for(self, measure):
        copy = Record.__new__(Record)
        copy.__dict__.update({key: list(value) if isinstance(value, list) else value
                              for key, value in self.__dict__.items()})
        copy.measure = measure
        copy.after_non_peak = list(self.non_peak)
        copy.after_in_peak = list(self.in_peak)
        return copy


def blank_entry(**fields):
    entry = {"type": "original", "mc": 0.0, "mp": 0.0, "lc": 0.0, "lp": 0.0, "tm": 0.0, "ti": 0.0,
             "multiplier": 1.0, "transformation": "", "hash": "", "control": False, "control_targets": [],
             "records": []}
    entry.update(fields)
    return entry


def inventory(case):
    """One collection per area: one entry per item hash, with its state before any measure."""
    areas = []
    for area in sorted(case["Areas"], key=lambda a: a["LastModifiedDate"], reverse=True):
        m = weight(area.get("AreaCount"))
        groups = {}
        for item in sorted(area["AreaItems"], key=lambda i: i["LastModifiedDate"], reverse=True):
            groups.setdefault(item["AreaItemHashID"], []).append(item)
        entries = []
        for hash_, items in groups.items():
            pairs = []
            for item in items:
                key = (item.get("Operating_Schedule") or 0.0, item.get("Operating_ScheduleInPeak") or 0.0)
                for pair in pairs:
                    if pair[0] == key:
                        pair[1] += weight(item.get("ItemCount"))
                        break
                else:
                    pairs.append([key, weight(item.get("ItemCount"))])
            first = items[0]
            entry = blank_entry(count=sum(weight(i.get("ItemCount")) for i in items) * m, m=m, hash=hash_,
                                title=first["Name"], original_title=first["Name"], rates=rates_of(first),
                                original_rates=rates_of(first), pairs=pairs,
                                control=first.get("ClassIdentifier") in CONTROL_CLASSES)
            record = Record("", entry["count"], entry, entry["rates"], 0, 0, 0)
            for (schedule, in_peak), count in pairs:
                for i, rate in enumerate(entry["rates"]):
                    record.non_peak[i] += rate * (schedule - in_peak) * count
                    record.in_peak[i] += rate * in_peak * count
            record.after_non_peak, record.after_in_peak = list(record.non_peak), list(record.in_peak)
            entry["records"].append(record)
            entries.append(entry)
        areas.append({"id": area["CompareID"], "name": area["Name"], "m": m, "entries": entries})
    return areas


def live_target(action, area_id):
    for target in action["targets"]:
        if not target.get("isDeleted") and target.get("usedInProposal") and target["areaCompareID"] == area_id:
            return target
    return None


def take_costs(entry, action):
    entry.update(mc=action.get("unitItemCost", 0.0), mp=action.get("unitItemPrice", 0.0),
                 lc=action.get("unitInstallationCost", 0.0), lp=action.get("unitInstallationPrice", 0.0),
                 tm=action.get("unitMaterialTax", 0.0), ti=action.get("unitInstallationTax", 0.0))


def add_record(areas, area, entry, measure, count, schedule, in_peak, rates):
    record = Record(measure, count, entry, rates, schedule, in_peak, count)
    for control in entry["control_targets"] if entry["control"] else []:
        flt = control["filter"]
        found = None
        for other in area["entries"]:
            if (flt["filterMode"] == "hash" and other["hash"] == flt["filterHash"]) or \
               (flt["filterMode"] == "transformation" and other["transformation"] == flt["transformationID"]):
                found = other
                break
        if found is None:
            continue
        state = next((r for r in found["records"] if r.measure == measure), None)
        if state is None:
            state = found["records"][-1].copy_for(measure)
            found["records"].append(state)
        share = control["controlSavingsPercentage"] / 100.0
        for i in range(len(FUELS)):
            record.control_non_peak[i] += state.after_non_peak[i] * share
            state.after_non_peak[i] *= 1.0 - share
            record.control_in_peak[i] += state.after_in_peak[i] * share
            state.after_in_peak[i] *= 1.0 - share
    entry["records"].append(record)


def apply_measure(case, areas, measure):
    for transformation in measure["transformations"]:
        operation, action = transformation["operation"], transformation.get("actionV1")
        if operation in ("add", "associated"):
            item = new_item(action["jsonObject"])
            for target in action["targets"]:
                area = next((a for a in areas if a["id"] == target["areaCompareID"]), None)
                if area is None or target.get("isDeleted") or not target.get("usedInProposal"):
                    continue
                entry = blank_entry(type="added" if operation == "add" else "associated", count=0, m=area["m"],
                                    title=item["Name"], original_title=item["Name"], original_rates=zeros(),
                                    transformation=transformation["id"], multiplier=target["count"],
                                    control=item.get("ClassIdentifier") in CONTROL_CLASSES,
                                    control_targets=target.get("controlTargets", []), rates=rates_of(item),
                                    pairs=[[(case["Default_Operating_Schedule"],
                                             case["Default_Operating_ScheduleInPeak"]), target["count"]]])
                take_costs(entry, action)
                add_record(areas, area, entry, measure["id"], target["count"], case["Default_Operating_Schedule"],
                           case["Default_Operating_ScheduleInPeak"], entry["rates"])
                area["entries"].append(entry)
            continue
        for area in areas:
            target = live_target(action, area["id"])
            if target is None:
                continue
            count = target["count"]
            for entry in [e for e in area["entries"]
                          if e["type"] == "original" and e["hash"] == transformation["filter"]["filterHash"]]:
                if operation == "remove":
                    entry.update(type="removed", transformation=transformation["id"])
                elif operation == "exchange":
                    item = new_item(action["jsonObject"])
                    entry.update(type="exchanged", transformation=transformation["id"], title=item["Name"],
                                 multiplier=count, rates=rates_of(item),
                                 control=item.get("ClassIdentifier") in CONTROL_CLASSES)
                    take_costs(entry, action)
                    schedule, in_peak = entry["pairs"][-1][0]
                    add_record(areas, area, entry, measure["id"], count, schedule, in_peak, entry["rates"])
                elif operation == "changeCount":
                    # The target counts the units of one copy of the area.
                    if count == entry["count"] // entry["m"]:
                        entry["multiplier"] = count
                        continue
                    entry.update(type="changeCount", transformation=transformation["id"], multiplier=count,
                                 rates=entry["original_rates"])
                    take_costs(entry, action)
                    entry["pairs"][-1][1] = count
                    schedule, in_peak = entry["pairs"][-1][0]
                    add_record(areas, area, entry, measure["id"], count, schedule, in_peak, entry["rates"])


def entry_savings(entry):
    """Per fuel: reduction outside and in peak, and existing consumption, in all copies of the area."""
    first, last, m = entry["records"][0], entry["records"][-1], entry["m"]
    kind = entry["type"]
    reduction_np, reduction_p = zeros(), zeros()
    for i in range(len(FUELS)):
        if kind == "removed":
            reduction_np[i], reduction_p[i] = first.non_peak[i] * m, first.in_peak[i] * m
        elif kind in ("added", "associated"):
            reduction_np[i], reduction_p[i] = -last.non_peak[i] * m, -last.in_peak[i] * m
        elif kind in ("exchanged", "changeCount"):
            reduction_np[i] = (first.non_peak[i] - last.non_peak[i]) * m
            reduction_p[i] = (first.in_peak[i] - last.in_peak[i]) * m
    existing = kind not in ("added", "associated", "original")
    original_np = [v * m if existing else 0.0 for v in first.non_peak]
    original_p = [v * m if existing else 0.0 for v in first.in_peak]
    return reduction_np, reduction_p, original_np, original_p


def utility_rates(case, fuel):
    for utility in case["Utilities"]:
        if utility["FuelType"] == fuel:
            base = utility.get("UnitCost") or 0.0
            peak = utility.get("UnitCostPeak") or 0.0
            return base, peak if peak != 0 else base
    return 0.0, 0.0


def stored_number(value):
    if math.isnan(value) or value == math.inf:
        return NO_VALUE
    return -NO_VALUE if value == -math.inf else value


def half_even(value):
    return int(round(value))


def project(case, areas, proposal, measures):
    rates = [utility_rates(case, fuel) for fuel in FUELS]
    totals = {name: [0.0, 0.0] for name in ("item", "installation")}
    reduction_np, reduction_p, control_np, control_p = zeros(), zeros(), zeros(), zeros()
    for area in areas:
        for entry in area["entries"]:
            kind, m = entry["type"], entry["m"]
            if kind == "original":
                continue
            if kind == "changeCount":
                d = (half_even(entry["multiplier"]) - entry["count"] // m) * m
                units, material = abs(d), d >= 0
            else:
                units, material = entry["records"][-1].count * m, True
            if material:
                totals["item"][0] += entry["mc"] * units
                totals["item"][1] += (entry["mp"] - entry["mc"]) * units
            totals["installation"][0] += entry["lc"] * units
            totals["installation"][1] += (entry["lp"] - entry["lc"]) * units
            r_np, r_p, _, _ = entry_savings(entry)
            for i in range(len(FUELS)):
                reduction_np[i] += r_np[i]
                reduction_p[i] += r_p[i]
                if entry["control"]:
                    control_np[i] += entry["records"][-1].control_non_peak[i] * m
                    control_p[i] += entry["records"][-1].control_in_peak[i] * m
    incentives = sum(i["amount"] for m in measures for i in m.get("manualIncentives", []))
    proposal_incentives = sum(i["amount"] for i in proposal.get("additionalProposalIncentives", []))
    additional_net = sum(c["cost"] for c in proposal.get("additionalCosts", []))
    additional_margin = sum(c["cost"] * c["marginPercent"] / 100 for c in proposal.get("additionalCosts", []))
    savings = sum(reduction_np[i] * rates[i][0] + reduction_p[i] * rates[i][1] for i in range(len(FUELS)))
    item_total = sum(totals["item"])
    full_cost = item_total + sum(totals["installation"]) + additional_net + additional_margin
    payback = (full_cost - incentives - proposal_incentives) / savings if savings else \
        math.copysign(math.inf, full_cost - incentives - proposal_incentives) \
        if full_cost != incentives + proposal_incentives else math.nan
    sir = savings * LIFETIME_YEARS / full_cost if full_cost else 0.0
    expected = {
        "/fileProjection/totalItemCost": {"netCost": totals["item"][0], "margin": totals["item"][1],
                                          "totalCost": item_total},
        "/fileProjection/totalInstallationCost": {"netCost": totals["installation"][0],
                                                  "margin": totals["installation"][1],
                                                  "totalCost": sum(totals["installation"])},
        "/fileProjection/incentiveAmount": {"netCost": incentives, "margin": 0, "totalCost": incentives},
        "/fileProjection/proposalIncentiveAmount": {"netCost": proposal_incentives, "margin": 0,
                                                    "totalCost": proposal_incentives},
        "/fileProjection/proposalTotalAdditonalCosts": {"netCost": additional_net, "margin": additional_margin,
                                                        "totalCost": additional_net + additional_margin},
        "/fileProjection/proposalFundingSourceIncentiveAmount": {
            "netCost": 0, "margin": 0,
            "totalCost": item_total * proposal.get("fundingSourceIncentivePercentage", 0) / 100},
        "/fileProjection/savingsPerYear": savings,
        "/fileProjection/simplePaybackYears": stored_number(payback),
        "/fileProjection/SIR": sir,
        "/fileProjection/NPV": savings * LIFETIME_YEARS - full_cost,
    }
    arrays = {
        "energyReductionPerYearNonPeak": reduction_np, "energyReductionPerYearInPeak": reduction_p,
        "savingsPerYearNonPeak": [reduction_np[i] * rates[i][0] for i in range(len(FUELS))],
        "savingsPerYearInPeak": [reduction_p[i] * rates[i][1] for i in range(len(FUELS))],
        "energySavingsOfControlsPerYearNonPeak": control_np, "energySavingsOfControlsPerYearInPeak": control_p,
        "energyCostSavingsOfControlsPerYearNonPeak": [control_np[i] * rates[i][0] for i in range(len(FUELS))],
        "energyCostSavingsOfControlsPerYearInPeak": [control_p[i] * rates[i][1] for i in range(len(FUELS))],
    }
    for key, values in arrays.items():
        expected["/fileProjection/" + key] = [{"energyType": f, "value": v} for f, v in zip(FUELS, values)]
    return expected, unique_items(areas, rates)


def unique_items(areas, rates):
    """Per unique item, keyed by its name and original name."""
    groups = []
    for changed in (True, False):
        for area in areas:
            for entry in area["entries"]:
                if (entry["type"] != "original") != changed:
                    continue
                key = entry["transformation"].lower() if changed else entry["hash"]
                group = next((g for g in groups if g["changed"] == changed and g["key"] == key), None)
                if group is None:
                    group = {"changed": changed, "key": key, "entry": entry, "members": []}
                    groups.append(group)
                group["members"].append(entry)
    result = {}
    for group in groups:
        entry, kind = group["entry"], group["entry"]["type"]
        existing = sum(e["m"] * (e["count"] // e["m"]) for e in group["members"])
        replaced = sum(e["m"] * half_even(e["multiplier"]) for e in group["members"])
        count = {"original": 0, "removed": existing, "added": replaced, "associated": replaced,
                 "exchanged": replaced, "changeCount": replaced - existing}[kind]
        original_count = sum(e["count"] // e["m"] for e in group["members"]) if kind == "original" else \
            (0 if kind in ("added", "associated") else existing)
        fuels = []
        if kind != "original":
            for i, fuel in enumerate(FUELS):
                values = [0.0] * 7
                for member in group["members"]:
                    r_np, r_p, o_np, o_p = entry_savings(member)
                    values[0] += r_np[i] + r_p[i]
                    values[1] += r_p[i]
                    values[2] += r_np[i] * rates[i][0] + r_p[i] * rates[i][1]
                    values[3] += r_p[i] * rates[i][1]
                    values[4] += o_np[i] + o_p[i]
                    values[5] += o_p[i]
                fuels.append(dict(zip(["energySavingsPerYear", "energySavingsPerYearInPeak",
                                       "energyCostSavingsPerYear", "energyCostSavingsPerYearInPeak",
                                       "originalEnergyConsumptionPerYear", "originalEnergyConsumptionPerYearInPeak",
                                       "deemedSavingsPerYear"], values), energyType=fuel))
        total_price = (entry["mp"] + entry["lp"]) * count
        yearly = sum(f["energyCostSavingsPerYear"] for f in fuels)
        payback = total_price / yearly if yearly else (math.copysign(math.inf, total_price) if total_price else math.nan)
        result[(entry["title"], entry["original_title"])] = {
            "count": count, "originalCount": original_count,
            "materialCost": entry["mc"] * count, "installationCost": entry["lc"] * count,
            "totalCost": (entry["mc"] + entry["lc"]) * count, "materialPrice": entry["mp"] * count,
            "installationPrice": entry["lp"] * count, "totalPrice": total_price,
            "taxMaterial": entry["tm"] * count, "taxInstallation": entry["ti"] * count,
            "simplePaybackYears": stored_number(payback), "energySavingsAndCostPerYear": fuels,
            "occurences": len(group["members"]),
        }
    return result


def close(actual, expected, path, failures):
    if isinstance(expected, dict):
        for key, value in expected.items():
            close(actual.get(key) if isinstance(actual, dict) else None, value, path + "/" + key, failures)
    elif isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            failures.append("%s: %r, expected %r" % (path, actual, expected))
            return
        for index, (a, e) in enumerate(zip(actual, expected)):
            close(a, e, "%s/%d" % (path, index), failures)
    elif isinstance(expected, str):
        if actual != expected:
            failures.append("%s: %r, expected %r" % (path, actual, expected))
    elif not isinstance(actual, (int, float)) or abs(actual - expected) > 1e-9 * max(1.0, abs(expected)):
        failures.append("%s: %r, expected %r" % (path, actual, expected))


def main():
    harness, fixture = sys.argv[1], sys.argv[2]
    with open(fixture, encoding="utf-8") as handle:
        case = json.load(handle)
    # The documents travel as Base64 text in the object graph.
    measures = {m["id"]: m for m in json.loads(base64.b64decode(case["FileMeasures"]))["items"]}
    proposals = json.loads(base64.b64decode(case["FileProposals"]))["items"]
    run = subprocess.run([harness, "--controls", ",".join(CONTROL_CLASSES), "results", fixture],
                         capture_output=True, text=True, check=True)
    stored = json.loads(run.stdout)
    failures = []
    if len(stored["items"]) != len(proposals):
        failures.append("%d proposals stored, expected %d" % (len(stored["items"]), len(proposals)))
    for proposal, result in zip(proposals, stored["items"]):
        areas = inventory(case)
        applied = [measures[i] for i in proposal["measureIDs"]]
        for measure in applied:
            apply_measure(case, areas, measure)
        expected, items = project(case, areas, proposal, applied)
        path = "/" + proposal["id"]
        close(result.get("proposalID"), proposal["id"], path + "/proposalID", failures)
        for pointer, value in expected.items():
            node = result
            for part in pointer.strip("/").split("/"):
                node = node.get(part) if isinstance(node, dict) else None
            close(node, value, path + pointer, failures)
        lines = {(line["name"], line["originalName"]): line for line in result["uniqueItemProjections"]}
        if sorted(lines) != sorted(items):
            failures.append("%s unique items %s, expected %s" % (path, sorted(lines), sorted(items)))
        for key, value in items.items():
            line = dict(lines.get(key, {}))
            line["occurences"] = len(line.get("occurences", []))
            close(line, value, "%s/%s" % (path, "/".join(key)), failures)
    # The served form carries the same numbers, with null where the stored form has no value.
    for proposal in proposals:
        run = subprocess.run([harness, "--controls", ",".join(CONTROL_CLASSES), "served", fixture, proposal["id"]],
                             capture_output=True, text=True, check=True)
        served = json.loads(run.stdout)
        stored_item = next(i for i in stored["items"] if i["proposalID"] == proposal["id"])
        for key in ("savingsPerYear", "simplePaybackYears", "SIR", "NPV"):
            value = stored_item["fileProjection"][key]
            expected = None if abs(value) == NO_VALUE else value
            actual = served["fileProjection"][key]
            if (expected is None) != (actual is None) or \
                    (expected is not None and abs(actual - expected) > 1e-9 * max(1.0, abs(expected))):
                failures.append("/%s/served/%s: %r, expected %r" % (proposal["id"], key, actual, expected))
        for line in served["uniqueItemProjections"]:
            if line["count"] == 0 and line["simplePaybackYears"] is not None:
                failures.append("/%s/served/%s: payback %r, expected null" % (proposal["id"], line["name"],
                                                                           line["simplePaybackYears"]))
        if served.get("fileHash") != "" or served["userData"].get("ExternalSystemUserPWD") != "":
            failures.append("/%s/served: a password hash or password is served" % proposal["id"])
    if failures:
        print("\n".join(failures))
        return 1
    print("%d proposals recomputed; results match" % len(proposals))
    return 0


if __name__ == "__main__":
    sys.exit(main())
