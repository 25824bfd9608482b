#!/usr/bin/env python3
"""Works out the totals of a file's first proposal from the program's stored database, on its own
(standard library only): from the file's areas, items and utilities, its measures and its proposals
as stored, by the documented formulas. The results the program stores are not read.

Usage: recompute_proposal.py <database file> <file id, e.g. NW-1001>
Prints one JSON object: proposalName, itemCost, installationCost, additionalCosts, totalCost,
incentives, allocationIncentive, electricitySavedKWh, savingsPerYear, paybackYears, sir, npv.

What it covers: "exchange" transformations that name their existing item by hash, in areas that
are told apart by their CompareID. Any other transformation stops it with an error, rather than
give a total it did not work out.
"""
import base64
import json
import sqlite3
import sys

# The system's default lifetime of installed equipment, in years (savings-to-investment ratio and
# net present value).
LIFETIME_YEARS = 5.0
FUELS = ["Electricity", "Gas", "Oil", "Water", "Propane", "Other"]
RATE_COLUMNS = ["ENERGY_CONSUMPTION_RATE_" + fuel.upper() for fuel in FUELS]


def same_id(a, b):
    return (a or "").strip("{}").lower() == (b or "").strip("{}").lower()


def schedule(item, file):
    """The item's yearly hours and those in the peak; the file's default where the item has none."""
    if item["OPERATING_SCHEDULE"] is None:
        return file["DEFAULT_OPERATING_SCHEDULE"] or 0.0, file["DEFAULT_OPERATING_SCHEDULE_IN_PEAK"] or 0.0
    return item["OPERATING_SCHEDULE"], item["OPERATING_SCHEDULE_IN_PEAK"] or 0.0


def main(database, file_id):
    db = sqlite3.connect("file:%s?mode=ro" % database, uri=True)
    db.row_factory = sqlite3.Row
    file = db.execute("SELECT * FROM ZAZ_FILE WHERE FILE_ID = ?", (file_id,)).fetchone()
    if file is None:
        raise SystemExit("no file " + file_id)
    measures = {m["id"].lower(): m for m in json.loads(file["FILE_MEASURES"] or '{"items":[]}')["items"]}
    proposals = json.loads(file["FILE_PROPOSALS"] or '{"items":[]}')["items"]
    if not proposals:
        raise SystemExit("the file has no proposal")
    proposal = proposals[0]

    # Rates per fuel: the unit cost of the file's utility of that fuel; the peak rate is the
    # peak unit cost where one is set, else the same.
    rates = {}
    for utility in db.execute("SELECT * FROM ZAZ_UTILITY WHERE ZAZ_Utility_File_ID = ?", (file["ZAZ_File_ID"],)):
        if utility["FUEL_TYPE"] in rates:
            continue
        base = utility["UNIT_COST"] or 0.0
        rates[utility["FUEL_TYPE"]] = (base, utility["UNIT_COST_PEAK"] or base)

    areas = db.execute("SELECT * FROM ZAZ_AREA WHERE ZAZ_Area_File_ID = ?", (file["ZAZ_File_ID"],)).fetchall()

    item_cost = installation_cost = 0.0
    reduction_non_peak = [0.0] * len(FUELS)
    reduction_in_peak = [0.0] * len(FUELS)
    measure_incentives = 0.0
    for measure_id in proposal.get("measureIDs") or []:
        measure = measures[measure_id.lower()]
        measure_incentives += sum(i.get("amount", 0.0) for i in measure.get("manualIncentives") or [])
        for transformation in measure.get("transformations") or []:
            if transformation.get("operation") != "exchange" or (transformation.get("filter") or {}).get(
                    "filterMode") != "hash":
                raise SystemExit("not worked out here: %s %s" % (transformation.get("operation"),
                                                                 transformation.get("id")))
            action = transformation["actionV1"]
            new_item = json.loads(base64.b64decode(action["jsonObject"]).decode("utf-8"))
            new_rates = [new_item.get("EnergyConsumptionRate" + fuel) or 0.0 for fuel in FUELS]
            for target in action.get("targets") or []:
                if target.get("isDeleted") or not target.get("usedInProposal"):
                    continue
                area = next((a for a in areas if same_id(a["COMPARE_ID"], target["areaCompareID"])), None)
                if area is None:
                    continue
                existing = db.execute("SELECT * FROM ZAZ_AREA_ITEM WHERE ZAZ_AreaItem_Area_ID = ? AND "
                                      "AREA_ITEM_HASH_ID = ?",
                                      (area["ZAZ_Area_ID"], transformation["filter"]["filterHash"])).fetchall()
                if not existing:
                    continue
                copies = max(area["AREA_COUNT"] or 0, 1)
                units = target["count"] * copies
                # Material and installation at their prices: the net cost plus the margin.
                item_cost += action.get("unitItemPrice", 0.0) * units
                installation_cost += action.get("unitInstallationPrice", 0.0) * units
                # Yearly energy: rate x count x hours, apart in and out of the peak. The new units
                # run the hours of the items they replace.
                for item in existing:
                    hours, in_peak = schedule(item, file)
                    for n, column in enumerate(RATE_COLUMNS):
                        old = (item[column] or 0.0) * item["ITEM_COUNT"]
                        reduction_non_peak[n] += old * (hours - in_peak) * copies
                        reduction_in_peak[n] += old * in_peak * copies
                hours, in_peak = schedule(existing[-1], file)
                for n in range(len(FUELS)):
                    reduction_non_peak[n] -= new_rates[n] * target["count"] * (hours - in_peak) * copies
                    reduction_in_peak[n] -= new_rates[n] * target["count"] * in_peak * copies

    additional = sum(c.get("cost", 0.0) * (1 + c.get("marginPercent", 0.0) / 100)
                     for c in proposal.get("additionalCosts") or [])
    proposal_incentives = sum(i.get("amount", 0.0) for i in proposal.get("additionalProposalIncentives") or [])
    savings = sum(reduction_non_peak[n] * rates.get(fuel, (0.0, 0.0))[0]
                  + reduction_in_peak[n] * rates.get(fuel, (0.0, 0.0))[1] for n, fuel in enumerate(FUELS))
    total = item_cost + installation_cost + additional
    incentives = measure_incentives + proposal_incentives
    print(json.dumps({
        "proposalName": proposal.get("title", ""),
        "itemCost": item_cost,
        "installationCost": installation_cost,
        "additionalCosts": additional,
        "totalCost": total,
        "incentives": incentives,
        "allocationIncentive": item_cost * proposal.get("fundingSourceIncentivePercentage", 0.0) / 100,
        "electricitySavedKWh": reduction_non_peak[0] + reduction_in_peak[0],
        "savingsPerYear": savings,
        "paybackYears": round((total - incentives) / savings, 2) if savings else None,
        "sir": round(savings * LIFETIME_YEARS / total, 2) if total else 0.0,
        "npv": savings * LIFETIME_YEARS - total,
    }, indent=1))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
