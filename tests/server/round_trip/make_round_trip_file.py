#!/usr/bin/env python3
"""Writes round_trip_file.json: a case file as a newer server or another device sends it, for the
tests that check that what the server sends comes back as it was.

It carries members this version does not know on every kind of object and inside every JSON
document kept in a column, members it knows left out, two utilities of one fuel type, null in a
text member that cannot hold null, a number in a text member, integers in number members, an
identifier without braces in lower case, Base64 text without line breaks, and an item whose hash
is out of date (so that the download's rehash rewrites the documents that name it).

The text is compact and in the object-graph writer's own spelling ("/" written as "\\/",
"$id" counted depth first in document order), so that reading it and writing it back without a
change gives the same bytes.

    python3 make_round_trip_file.py   # writes round_trip_file.json and files.json beside this script

files.json lists the file for the test server, assigned to the installer alone; a test puts both in a
copy of the project's seed (tests/server/seed) in place of its files.
"""

import base64
import json
import os


class Number:
    """A number written exactly as its text (123456789.123456789 stays so)."""

    def __init__(self, text):
        self.text = text


def doc(value):
    """A JSON document kept as text in a column: written compactly, as another device may."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def b64(value):
    """A column the format carries as Base64 of UTF-8, in one line as a server may send it."""
    return base64.b64encode(doc(value).encode("utf-8")).decode("ascii")


def escape(text):
    out = ['"']
    for ch in text:
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "/":
            out.append("\\/")
        elif ch == "\b":
            out.append("\\b")
        elif ch == "\f":
            out.append("\\f")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif ord(ch) < 0x20:
            out.append("\\u%04X" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def write(value):
    if value is None:
        return "null"
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, Number):
        return value.text
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, str):
        return escape(value)
    if isinstance(value, list):
        return "[" + ",".join(write(v) for v in value) + "]"
    # "ID#2": an area item's second "ID", its text member FID, which a dictionary cannot hold twice.
    return "{" + ",".join(escape(k.split("#")[0]) + ":" + write(v) for k, v in value.items()) + "}"


def number_objects(value, counter):
    """Gives every entity object its "$id" in document order, depth first."""
    if isinstance(value, list):
        for element in value:
            number_objects(element, counter)
    elif isinstance(value, dict):
        if "$typename" in value and "$id" in value and value["$id"] is None:
            counter[0] += 1
            value["$id"] = counter[0]
        for key, member in value.items():
            if key != "$id":
                number_objects(member, counter)


def entity(typename, **members):
    result = {"$typename": typename, "$id": None}
    if members.pop("selfcontained", False):
        result["$selfcontained"] = True
    result.update(members)
    return result


FILE_ID = "{F0000009-0000-4000-8000-000000000009}"
PROGRAM_ID = "{B0000000-0000-4000-8000-0000000000B1}"
LOBBY_COMPARE = "{A0000009-0000-4000-8000-000000000001}"
STALE_HASH = "RT-STALE-HASH-OF-THE-LAMP"
LAMP_ID = "{E0000009-0000-4000-8000-000000000001}"


def stage_history(stage_note, **extra):
    stage = {"id": "{90000009-0000-4000-8000-000000000001}", "stageID": 1, "lastChanged": "2026-10-30T08:00:00.000Z",
             "userID": "u-server", "fullName": "Portal", "serverStageNote": stage_note}
    stage.update(extra)
    return stage


def notes(field):
    return doc({"Notes": [{"id": "{N0000009}", "text": "Gate code 4411", "serverNoteField": field}],
                "serverNotesTop": 1})


def main():
    lamp_history = {"stages": [stage_history("item stage", state="hisAssessed",
                                             propertyChangeItems=[{"id": "{P1}", "propertyName": "ItemCount",
                                                                   "oldPropertyValue": "1", "newPropertyValue": "2",
                                                                   "serverChange": True}])],
                    "itemState": "iosActive", "serverItemFlag": "i"}
    lamp = entity("ZAZ_AreaItem",
                  ID=LAMP_ID,
                  Name="Lamp 1",
                  ClassIdentifier="Lamp",
                  FutureItemMember={"n": [1, 2], "deep": {"x": None}},
                  ItemCount=2,
                  MaterialCost=20,
                  LaborCost=Number("0.1"),
                  Operating_Schedule=3000,
                  Operating_ScheduleInPeak=Number("1200.0"),
                  EnergyConsumptionRateElectricity=Number("1.0000000000000002"),
                  AreaItemHashID=STALE_HASH,
                  S100_1="CR\r\nLF text",
                  S100_2=None,
                  F1=Number("123456789.123456789"),
                  I1=7,
                  B1=None,
                  B2=False,
                  B3=True,
                  **{"ID#2": None},
                  History=doc(lamp_history),
                  Configuration=doc({"stages": [{"id": "{C1}", "stageID": 1, "serverItemCfg": 3}], "serverTop": "c"}),
                  Area={"$ref": None},
                  ControlledItems=[])
    sensor = entity("ZAZ_AreaItem",
                    ID="{E0000009-0000-4000-8000-000000000002}",
                    Name="Sensor 1",
                    ClassIdentifier="OccupancySensor",
                    ItemCount=1,
                    AreaItemHashID="h-sensor",
                    Area={"$ref": None},
                    ControlledItems=[entity("ZAZ_ControlAreaItem",
                                            ID="{C5000009-0000-4000-8000-000000000001}",
                                            AreaItemLinkID=LAMP_ID,
                                            ControlledCount=2,
                                            Control={"$ref": None},
                                            FutureLinkMember="link")])
    lobby = entity("ZAZ_Area",
                   ID="a0000009-0000-4000-8000-0000000000a1",
                   Name="Lobby",
                   Description=None,
                   AreaStatus=7,
                   AreaCount=-2,
                   Width=20,
                   Height=Number("2.5"),
                   CompareID=LOBBY_COMPARE,
                   FutureAreaMember=True,
                   History=doc({"stages": [stage_history("area stage", isCreated=False)], "itemState": "iosActive",
                                "serverAreaFlag": [1]}),
                   Configuration=doc({"stages": [{"id": "{C2}", "stageID": 1, "serverAreaCfg": "a"}]}),
                   File={"$ref": 1},
                   AreaItems=[lamp, sensor])
    office = entity("ZAZ_Area",
                    ID="{A0000009-0000-4000-8000-0000000000A2}",
                    Name="Office",
                    Description="Open plan",
                    AreaStatus="Done",
                    AreaCount=1,
                    CompareID="{A0000009-0000-4000-8000-000000000002}",
                    File={"$ref": 1},
                    AreaItems=[])
    utilities = [
        entity("ZAZ_Utility",
               ID="{C6000009-0000-4000-8000-000000000001}",
               Name="Main meter Co",
               FuelType="Electricity",
               UnitCost=Number("0.21"),
               Usage=12000,
               JSONData=doc({"date": "2026-01-01T00:00:00.000Z", "monthlyCosts": [1, 2.5],
                             "monthlyUsages": [10, 20], "serverUtilityData": "d"}),
               File={"$ref": 1},
               FutureUtilityMember="u",
               TieredCosts=[]),
        entity("ZAZ_Utility",
               ID="{C6000009-0000-4000-8000-000000000002}",
               Name="Second meter Co",
               FuelType="electricity",
               UnitCost=Number("0.19"),
               File={"$ref": 1},
               TieredCosts=[entity("ZAZ_TieredCost",
                                   ID="{C7000009-0000-4000-8000-000000000001}",
                                   Name="Tier 1",
                                   CostPerUnit=Number("0.12"),
                                   MaxUnit=500,
                                   Utility={"$ref": None},
                                   FutureTierMember=1)]),
    ]
    schedules = [entity("ZAZ_OperatingSchedule",
                        ID="{C8000009-0000-4000-8000-000000000001}",
                        Name="Office hours",
                        HoursPerYear=2600,
                        File={"$ref": 1},
                        FutureScheduleMember=None)]
    todos = [entity("ZAZ_ToDo",
                    ID="{C9000009-0000-4000-8000-000000000001}",
                    Task="Check meters",
                    Completed=False,
                    IsAuditStep=None,
                    AuditStepStateData=doc({"isCompleted": False, "isEnabled": True, "serverStep": 1}),
                    Backlink={"$ref": 1},
                    FutureToDoMember=[{"a": 1}])]
    client = entity("ZAZ_ClientInfo",
                    ID="{CA000009-0000-4000-8000-000000000001}",
                    ClassIdentifier="Business client",
                    Company="Round Trip Ltd",
                    PhoneCell=5550100,
                    Zip="01970",
                    DynamicVisibility=doc({"items": [{"mappedPropertyName": "Zip", "isVisible": True,
                                                      "serverVisibility": 1}], "serverTop": 2}),
                    Notes=notes("client"),
                    FutureClientMember={"k": "v"})
    building = entity("ZAZ_BuildingInfo",
                      ID="{CB000009-0000-4000-8000-000000000001}",
                      BuildingType="Office",
                      TotalArea=1500,
                      YearBuilt=1978,
                      Notes=notes("building"),
                      FutureBuildingMember=Number("1E3"))
    project = entity("ZAZ_ProjectInfo",
                     ID="{CC000009-0000-4000-8000-000000000001}",
                     ClassIdentifier="Project",
                     Notes=notes("project"),
                     FutureProjectMember="p")
    measures = {"items": [{
        "id": "{D1000009-0000-4000-8000-000000000001}", "programID": PROGRAM_ID, "title": "LED retrofit",
        "serverMeasureField": {"m": 1},
        "transformations": [{
            "id": "{A1000009-0000-4000-8000-0000000000E1}", "operation": "exchange",
            "filter": {"areaItemType": "Lamp", "filterMode": "hash", "filterHash": STALE_HASH, "serverFilter": 1},
            "actionV1": {"unitItemCost": 9, "targets": [{"areaCompareID": LOBBY_COMPARE, "count": 2,
                                                          "serverTarget": "t"}]},
            "serverTransformation": True}]}],
        "serverMeasures": "top"}
    document = entity(
        "ZAZ_File", selfcontained=True,
        ID=FILE_ID,
        FileID="RT-1001",
        FutureFileMember={"level": 2, "tags": ["a", "b"]},
        FileType="SiteAssessmentData",
        FileState="InProgress",
        Areas=[lobby, office],
        Utilities=utilities,
        Operating_Schedules=schedules,
        ToDo=todos,
        Program=entity("ZAZ_Program", ID=PROGRAM_ID),
        ClientInfo=client,
        BuildingInfo=building,
        ProjectInfo=project,
        LastModifiedDate="2026-11-02 09:30:00.000",
        Configuration=doc({"stages": [{"id": "{C0000009}", "stageID": 1, "fileType": "SiteAssessmentData",
                                       "assessmentDateTime": "2026-11-03T10:00:00.000Z", "serverCfg": {"x": 1}}],
                           "serverConfigTop": True}),
        History=doc({"stages": [stage_history("file stage")], "serverFlag": 7}),
        AreaItemNotes=doc({"photoNotes": [{"hash": STALE_HASH, "text": "Lamp nameplate",
                                           "photoPath": "portal://file1_nameplate.png", "serverNoteField": "n"}],
                           "textNotes": [{"hash": STALE_HASH, "text": "Ballast hums", "serverNoteField": 2}],
                           "serverNotes": "top"}),
        AreaNotes=doc({"photoNotes": [], "textNotes": [{"hash": LOBBY_COMPARE, "text": "Draughty",
                                                        "serverAreaNote": 1}]}),
        FileNotes=notes("file"),
        SignableDocuments=doc({"documents": [{"name": "Work authorization", "pages": ["portal://file1_signed_page.png"],
                                              "isStoredAsPhotos": True, "isPDF": False, "serverDocument": 1}],
                               "serverDocuments": 2}),
        FileDrawings=doc({"drawings": [{"title": "Ground floor", "id": "{DD000009}", "data": [], "areaLinks": [],
                                        "targetSize": [100, 80], "serverDrawing": 1}], "serverDrawings": "d"}),
        GlobalScriptProperties=doc({"items": [{"name": "zone", "value": "5", "serverProperty": 1}]}),
        SelectedFundingSources="Utility rebate",
        TransformationGroups=doc({"items": [], "serverGroups": 1}),
        FileMeasures=b64(measures),
        FileProposals=b64({"items": [], "serverProposals": 1}),
        OtherCosts=Number("1.5"),
        UseDeemedSavings=True)
    # Back links name their owner's number once the numbers are known.
    number_objects(document, [0])
    for area in document["Areas"]:
        for item in area["AreaItems"]:
            item["Area"]["$ref"] = area["$id"]
            for link in item["ControlledItems"]:
                link["Control"]["$ref"] = item["$id"]
    for utility in document["Utilities"]:
        for tier in utility["TieredCosts"]:
            tier["Utility"]["$ref"] = utility["$id"]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "round_trip_file.json"), "w", encoding="utf-8", newline="") as out:
        out.write(write(document))
    bare_id = FILE_ID.strip("{}")
    listing = [{
        "file": "round_trip_file.json",
        "assignedTo": ["u-installer-1"],
        "locked": False,
        "siteAssessmentInDays": -30,
        "photos": ["file1_nameplate.png", "file1_signed_page.png"],
        "descriptor": {
            "id": bare_id,
            "fileInfo": {"fileId": bare_id, "fileType": "SiteAssessmentData", "fileState": "InProgress",
                         "lastUpdated": "2026-11-02T09:30:00.000Z", "owner": {"userID": "u-installer-1"},
                         "AssignedTo": [{"userID": "u-installer-1"}], "VisibleTo": [{"userID": "u-installer-1"}],
                         "SiteAssessmentDate": ""},
            "programID": PROGRAM_ID,
            "clientInfo": {"company": "Round Trip Ltd", "street": "", "state": "MA", "city": "Salem", "zip": "01970"},
            "utilities": [{"name": "Main meter Co", "fuelType": "Electricity", "cost": 0.21, "usage": 12000.0},
                          {"name": "Second meter Co", "fuelType": "electricity", "cost": 0.19, "usage": 0.0}],
            "proposals": [],
            "documents": [],
        },
    }]
    with open(os.path.join(here, "files.json"), "w", encoding="utf-8", newline="\n") as out:
        json.dump(listing, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
