#!/usr/bin/env python3
"""Writes the test server's organisation into this folder (standard library only):

users.json, value_list_types.json, value_list_items.json, mapping_groups.json, catalog_items.json,
catalog.zip (one CSV per item class and "searchIndex.csv"), programs.json with programs/*.json,
files.json with files/*.json (object-graph JSON of whole files) and photos/*.png (photos, signed
pages and logos).

It writes a second organisation into ../seed_as_sent: the same users, definitions and catalog,
with files that hold what a server may send and the demo files do not (utilities without a vendor
or a cost, notes with line breaks, a stored proposal with typed costs, an inspection state in
another letter case, a property of a type the editors do not know, ...), for the looking-only
sweep. A file whose measures do not read is not among them: the program refuses one when it
arrives, so no device ever looks at it.

Site-assessment dates are relative: "siteAssessmentInDays" of files.json makes the server send
today plus so many days; null makes it send a date before 26 September 1902 (an unset date).

Usage: make_seed.py  (run from anywhere; the output is committed beside the script)
"""
import base64
import csv
import hashlib
import io
import json
import os
import shutil
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
AS_SENT = os.path.join(os.path.dirname(HERE), "seed_as_sent")
ORG = "{0A000000-0000-4000-8000-00000000000A}"
INSTALLER = "u-installer-1"
INSPECTOR = "u-inspector-2"
PROGRAM_LIGHTING = "{B0000000-0000-4000-8000-0000000000B1}"
PROGRAM_COMFORT = "{B0000000-0000-4000-8000-0000000000B2}"
CLASSES = ["Lamp", "Fixture", "OccupancySensor", "Heater"]


def write_json(name, value, folder=HERE):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        json.dump(value, out, indent=1, ensure_ascii=False)
        out.write("\n")


def png(width, height, rgb):
    """A small solid-colour PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def profile(user_id, user_name, full_name, role):
    return {"userName": user_name, "fullName": full_name, "address": "12 Main Street", "zip": "02110",
            "email": user_name + "@example.org", "phone1": "555-0100", "phone2": "", "fax": "",
            "organization": "Northwind Efficiency", "city": "Boston", "state": "MA", "organizationID": ORG,
            "role": role, "appContainer": "field", "ExternalSystemUserID": "", "ExternalSystemUserPWD": "",
            "id": user_id}


def users():
    return [
        {"userName": "ina.installer", "password": "Install&Pass+1", "profile":
            profile(INSTALLER, "ina.installer", "Ina Installer", "Installer")},
        {"userName": "ivo.inspector", "password": "Inspect/Pass=2", "profile":
            profile(INSPECTOR, "ivo.inspector", "Ivo Inspector", "Inspector")},
    ]


def value_lists():
    types = [
        {"ClassIdentifier": "VL_LampType", "ColumnName": "StringValue", "DataType": "String"},
        {"ClassIdentifier": "VL_Wattage", "ColumnName": "FloatValue", "DataType": "Double"},
        {"ClassIdentifier": "VL_Stories", "ColumnName": "IntegerValue", "DataType": "Integer"},
    ]

    def item(cls, n, s=None, f=None, i=None):
        return {"ClassIdentifier": cls, "organizationID": ORG, "id": "%s-%d" % (cls, n),
                "StringValue": s or "", "FloatValue": f, "IntegerValue": i}
    items = {
        "VL_LampType": [item("VL_LampType", 1, s="LED"), item("VL_LampType", 2, s="T8 fluorescent"),
                        item("VL_LampType", 3, s="Halogen")],
        "VL_Wattage": [item("VL_Wattage", 1, f=9.5), item("VL_Wattage", 2, f=32.0), item("VL_Wattage", 3, f=None)],
        "VL_Stories": [item("VL_Stories", 1, i=1), item("VL_Stories", 2, i=2), item("VL_Stories", 3, i=3)],
    }
    return types, items


# The form the first file carries.
AGREEMENT = "file1_agreement.pdf"

# The class of the demo's client records.
CLIENT_CLASS = "Business client"


# The program's one audit step: it lets the worker add utilities on the building screen.
WALK_SCRIPT = "\n".join([
    "procedure HandleState;", "begin", "  DynamicUIConfiguration.isBtnAddUtilityVisible := True;", "end;", "",
    "begin", "end."])


def mapping_groups():
    def prop(name, column, data_type, group, value_list=""):
        return {"Name": name, "ColumnName": column, "DataType": data_type, "DisplayGroup": group,
                "ValueListClassType": value_list, "AllowManualVLEntries": False, "IsReadOnly": False}

    def mapping(cls, is_control, properties, target="ZAZ_AreaItem"):
        return {"TargetType": target, "ClassIdentifier": cls, "DisplayGroups": "General,Energy",
                "IsControl": is_control, "Properties": properties}
    return [
        {"MappingModule": "Records", "ClassMappings": [
            mapping(CLIENT_CLASS, False, [prop("Company", "Company", "String", "General"),
                                          prop("Street", "StreetAddress1", "String", "General"),
                                          prop("City", "City", "String", "General"),
                                          prop("Zip", "Zip", "String", "General"),
                                          prop("Cell phone", "PhoneCell", "String", "General")],
                    "ZAZ_ClientInfo"),
        ]},
        {"MappingModule": "Lighting", "ClassMappings": [
            mapping("Lamp", False, [prop("Lamp type", "S100_1", "String", "General", "VL_LampType"),
                                    prop("Wattage", "F1", "Double", "Energy", "VL_Wattage")]),
            mapping("Fixture", False, [prop("Lamps per fixture", "I1", "Integer", "General")]),
            mapping("OccupancySensor", True, [prop("Controlled watts", "F1", "Double", "Energy")]),
        ]},
        {"MappingModule": "HVAC", "ClassMappings": [
            mapping("Heater", False, [prop("Capacity", "F1", "Double", "Energy"),
                                      prop("Stories served", "I1", "Integer", "General", "VL_Stories")]),
        ]},
    ]


# Wattages of the catalog's lamp models 0, 1 and 2.
LAMP_WATTS = [60.0, 9.0, 32.0]


def catalog_item_json(row, cls):
    """A catalog item's object graph as the catalog files carry it."""
    item = {"$typename": "ZAZ_AreaItem", "$id": 1, "ID": row["id"], "Name": row["Name"], "ClassIdentifier": cls,
            "ItemCount": 1, "MaterialCost": row["MaterialCost"], "LaborCost": row["LaborCost"],
            "MustBeChanged": row.get("MustBeChanged", False)}
    if "F1" in row:
        item["F1"] = row["F1"]
    return json.dumps(item, separators=(",", ":"))


def wattage_above(watts):
    """An expression tree of the rules: the item's wattage is above so many watts."""
    return {"_operator": ">", "_operand1": {"_type": "variable", "_variable": "Wattage"},
            "_operand2": {"_type": "literal", "_literal": "%g" % watts}}


def catalog():
    rows = {}
    for c, cls in enumerate(CLASSES):
        rows[cls] = [{"id": "{C%07X-0000-4000-8000-%012X}" % (c, n), "Name": "%s model %d" % (cls, n),
                      "MaterialCost": 10.0 * (n + 1), "LaborCost": 5.0 * n} for n in range(3)]
    # The lamps come with their wattage, which the program requires; model 1 is the LED lamp of the
    # program's LED retrofit.
    for row, watts in zip(rows["Lamp"], LAMP_WATTS):
        row["F1"] = watts
    # A generic lamp: the worker must name and describe it after adding it.
    rows["Lamp"].append({"id": "{C0000000-0000-4000-8000-0000000000FF}", "Name": "Lamp generic",
                         "MaterialCost": 5.0, "LaborCost": 2.0, "MustBeChanged": True})
    # Lamp model 2 (32 W) is found both as a lamp a site has and as a recommendation, so that
    # Recommend on a lamp offers it. Model 1 stays a plain catalog lamp: the walk through the demo
    # adds it to an area as a lamp found there.
    recommendable = {rows["Lamp"][2]["id"]}
    archive = io.BytesIO()

    def entry(name):
        # A fixed time keeps the archive the same from one run of this script to the next.
        return zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))

    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for cls, items in rows.items():
            # A catalog line: key, four cells the program skips, then the item's object graph as
            # written, between quotes that the program strips (its own quotes are not doubled).
            lines = []
            for row in items:
                lines.append('"%s","%s","%s","%s","%s","%s"' % (row["id"], row["Name"], row["MaterialCost"],
                                                             row["LaborCost"], cls, catalog_item_json(row, cls)))
            z.writestr(entry(cls + ".csv"), ("\r\n".join(lines) + "\r\n").encode("utf-8"),
                       zipfile.ZIP_DEFLATED)
        index = io.StringIO()
        writer = csv.writer(index, lineterminator="\r\n")
        for cls, items in rows.items():
            for row in items:
                writer.writerow([row["Name"].lower(), cls, row["id"], cls == "OccupancySensor", row["Name"],
                                 "h-" + row["id"][1:9], False, "", True, row["id"] in recommendable,
                                 row.get("MustBeChanged", False)])
        z.writestr(entry("searchIndex.csv"), b"\xef\xbb\xbf" + index.getvalue().encode("utf-8"), zipfile.ZIP_DEFLATED)
    return rows, archive.getvalue()


def measures(program_id):
    items = [
        {"id": "{D0000000-0000-4000-8000-0000000000%02X}" % n, "templateMeasureID": "", "collectorMeasureID": "",
         "programID": program_id, "title": title, "description": title + " for the whole building",
         "preCondition": "", "postCondition": "", "uniqueMeasureCode": code, "userRemark": "", "measureType": "0"}
        for n, (title, code) in enumerate([("LED retrofit", "LR-1"), ("Occupancy controls", "OC-1")])]
    # The LED retrofit replaces a lamp above 20 W by the catalog's 9 W LED lamp (Lamp model 1).
    led = catalog()[0]["Lamp"][1]
    items[0]["automaticAreaItems"] = [{
        "id": "AR-1", "choiceConditionParseTree": wattage_above(20),
        "jsonObject": base64.b64encode(catalog_item_json(led, "Lamp").encode("utf-8")).decode("ascii"),
        "accessories": [], "unitItemCost": led["MaterialCost"], "unitInstallationCost": led["LaborCost"],
        "estimatedUnitLifetimeYears": 15.0}]
    return {"items": items}


# The proposal report: a static page that reads the report server's data endpoints (the address
# report pages are written for) and shows the proposal's totals in elements named by id.
REPORT_PAGE = open(os.path.join(HERE, "proposal_report.html"), encoding="utf-8").read()

# The recommended replacement of the first file: its "Lamp 1" of the lobby (two lamps of 60 W)
# exchanged for two LED lamps of 9 W. The allocation's cost item prices the LED lamp.
LED_LAMP = "LED lamp 9W"


def item_hash(cls, name):
    """The hash the program gives an item of a mapped class whose mapped properties are all unset:
    MD5 over the class identifier and the name, upper-case hex."""
    return hashlib.md5((cls + name).encode("ascii")).hexdigest().upper()


def lamp_measures(program_id, area_id):
    led = {"$typename": "ZAZ_AreaItem", "$id": 1, "ID": "{E1000000-0000-4000-8000-0000000000ED}", "Name": LED_LAMP,
           "ClassIdentifier": "Lamp", "ItemCount": 1, "MaterialCost": 9.0, "LaborCost": 4.0,
           "EnergyConsumptionRateElectricity": 0.009}
    encoded = base64.b64encode(json.dumps(led, separators=(",", ":")).encode("utf-8")).decode("ascii")
    return {"items": [{
        "id": "{D1000000-0000-4000-8000-000000000001}", "templateMeasureID": "",
        "collectorMeasureID": "", "programID": program_id, "title": "LED retrofit",
        "description": "LED lamps in place of the lobby's halogen lamps", "uniqueMeasureCode": "LR-1",
        "userRemark": "", "measureType": "0",
        "transformations": [{
            "id": "{A1000000-0000-4000-8000-0000000000E1}", "operation": "exchange",
            "filter": {"areaItemType": "Lamp", "filterMode": "hash", "filterHash": item_hash("Lamp", "Lamp 1")},
            "actionV1": {"jsonObject": encoded, "unitItemCost": 9.0, "unitInstallationCost": 4.0,
                         "unitItemPrice": 11.0, "unitInstallationPrice": 7.0,
                         "targets": [{"areaCompareID": area_id, "count": 2, "usedInProposal": True}]}}]}]}


FILE_TYPE_FLAGS = {"evaluateOnFT" + kind: True for kind in [
    "SiteAssessmentData", "ProposalData", "InstallationData", "VerificationData",
    "SiteAssessmentDataNoTransformations", "InstallationDataNoTransformations",
    "VerificationDataNoTransformations", "CallbackNoTransformations", "MonitorInspection"]}
EVENTS = ["evaluateOnAddToArea", "evaluateOnItemInfoButton", "evaluateOnItemInfoClose",
          "evaluateOnProposalCalculation", "evaluateOnItemInfoPropertyChange", "evaluateOnIsCompleteQuery",
          "evaluateOnBeforeItemDeleting", "evaluateOnItemInfoOpen"]


def record_rule_set(cls, event, prop, body):
    """The JSON text of one rule set of a new file's client or building record: a script run at the
    event whose result the record keeps in the property."""
    members = {"importBasicFileData": True, "importCompleteFileData": False, "isJSONResult": False,
               "isStoreResultInItem": True, "jsonResultPropertyName": ""}
    for each in EVENTS:
        members[each] = each == event
        if each == "evaluateOnItemInfoButton":
            members["evaluateOnItemInfoButtonText"] = ""
    members.update(FILE_TYPE_FLAGS)
    members.update({"classIdentifier": cls, "isExisting": True, "_expressions": [], "_scriptExpressions": [
        {"version": "1", "script": "function Calculate(changedProperty): Variant;\nbegin\n" + body + "\nend;",
         "resultStoragePropertyName": prop}]})
    return json.dumps(members, separators=(",", ":"))


# The rules a new file's records start with (a realistic program fills some slots and leaves the
# others empty): the client's city is Boston unless given, its zip code, company and street lose
# stray blanks; the building gets a facility label and an age check.
CLIENT_RULES_FOR_NEW_FILES = [
    record_rule_set(CLIENT_CLASS, "evaluateOnItemInfoOpen", "City",
                    "  Result := KIRN.GetProperty('City');\n  if Result = '' then\n    Result := 'Boston';"),
    record_rule_set(CLIENT_CLASS, "evaluateOnItemInfoPropertyChange", "Zip",
                    "  Result := Trim(KIRN.GetProperty('Zip'));"),
    record_rule_set(CLIENT_CLASS, "evaluateOnItemInfoClose", "Company",
                    "  Result := Trim(KIRN.GetProperty('Company'));"),
    record_rule_set(CLIENT_CLASS, "evaluateOnItemInfoClose", "Street",
                    "  Result := Trim(KIRN.GetProperty('Street'));"),
    "",
]
BUILDING_RULES_FOR_NEW_FILES = [
    record_rule_set("BuildingInfo", "evaluateOnItemInfoOpen", "Facility label",
                    "  Result := KIRN.GetProperty('Facility label');\n  if Result = '' then\n"
                    "    Result := 'Main building';"),
    record_rule_set("BuildingInfo", "evaluateOnItemInfoClose", "Year built",
                    "  Result := KIRN.GetProperty('Year built');\n  if Result < 1800 then\n    Result := 1800;"),
    "", "", "",
]


def program(program_id, title, utility, logo, multi_installer, walk_script=WALK_SCRIPT):
    flags = FILE_TYPE_FLAGS
    rule_set = dict({"importBasicFileData": True, "importCompleteFileData": False, "isJSONResult": False,
                     "isStoreResultInItem": True, "jsonResultPropertyName": "", "evaluateOnAddToArea": True,
                     "evaluateOnItemInfoButton": False, "evaluateOnItemInfoButtonText": "",
                     "evaluateOnItemInfoClose": True, "evaluateOnProposalCalculation": False,
                     "evaluateOnItemInfoPropertyChange": True, "evaluateOnIsCompleteQuery": False,
                     "evaluateOnBeforeItemDeleting": False, "evaluateOnItemInfoOpen": False}, **flags)
    rule_set.update({"classIdentifier": "Lamp", "isExisting": True, "_expressions": [], "_scriptExpressions": [
        {"version": "1", "script": "function Calculate(changedProperty): Variant;\nbegin\n  Result := 'LED';\nend;",
         "resultStoragePropertyName": "Lamp type"}]})
    return {
        "title": title, "description": title + " program", "AllowedActionList": "Add;Edit;Delete",
        "ProgramOptions": "", "EnergySavingParameters": "",
        "permissions": {"moduleNames": ["Lighting", "HVAC", "Records"], "areaItemTypes": CLASSES + [CLIENT_CLASS],
                        "areaItemProperties": [
                            # An existing lamp's type must be known.
                            {"typeName": "Lamp", "propertyName": "Lamp type", "validator": {
                                "validateOnExisting": True, "validateOnRecommended": False,
                                "validator": {"_operator": "<>",
                                              "_operand1": {"_type": "variable", "_variable": "Lamp type"},
                                              "_operand2": {"_type": "literal", "_literal": "Unknown"}}}},
                            # A lamp's wattage must be above 0.
                            {"typeName": "Lamp", "propertyName": "Wattage", "validator": {
                                "validateOnExisting": True, "validateOnRecommended": True,
                                "validator": wattage_above(0)}}]},
        "valueListValues": {"items": [
            {"ValueListTypeName": "VL_LampType", "Values": ["LED", "Halogen"]},
            {"ValueListTypeName": "ZAZ_VL_FuelProvider_Electricity", "Values": ["Northwind Power", "Salem Electric"]},
            {"ValueListTypeName": "ZAZ_VL_FuelProvider_Gas", "Values": ["Bay Gas"]}]},
        "valueListOverrideManualEntries": {"items": [{"ValueListTypeName": "VL_Wattage", "value": True}]},
        "measures": measures(program_id),
        "isMultiFamily": False,
        "fundingSources": {"fundingSources": [{"id": "FS-1", "name": utility + " rebate", "costItems": [
            {"id": "CI-1", "catalogItemID": "{C0000000-0000-4000-8000-000000000001}", "productCode": "LED-9",
             "materialPrice": 12.5, "installationPrice": 8.0, "measureCode": "LR-1"},
            {"id": "CI-2", "catalogItemID": LED_LAMP, "productCode": "LED-9",
             "materialPrice": 12.5, "installationPrice": 8.0, "measureCode": "LR-1"}]}]},
        # Report pages travel Base64-encoded.
        "reports": {"reports": [{"id": "R-1", "title": "Proposal summary",
                                 "content": base64.b64encode(REPORT_PAGE.encode("utf-8")).decode("ascii")}]},
        "classIdentifiers": {"items": CLASSES + [CLIENT_CLASS]},
        "signableDocuments": {"documents": [{"id": "SD-1", "title": "Work authorization", "docType": "image",
                                             "content": "", "isRequired": True}]},
        "useFundingSourceFilteringForExistingItems": False,
        "IsMultiInstallerMode": multi_installer, "UsesRecommendations": True,
        "BuildingInfoClassIDForNewFiles": "BuildingInfo",
        **{"SExpressionsBuildingInfoForNewFiles%d" % n: rules
           for n, rules in enumerate(BUILDING_RULES_FOR_NEW_FILES, start=1)},
        "ClientInfoClassIDForNewFiles": CLIENT_CLASS,
        **{"SExpressionsClientInfoForNewFiles%d" % n: rules
           for n, rules in enumerate(CLIENT_RULES_FOR_NEW_FILES, start=1)},
        "FilterColumn": "", "TaxInstallation": 0.0, "TaxMaterial": 6.25,
        "TaxInstallationExpression": "", "TaxMaterialExpression": "", "BuildingInfoFlags": "",
        "ProgramLookupTables": "", "IsHideOperatingScheduleFunctionality": False,
        "Logos": {"items": [{"utilityName": utility, "logoFilename": logo}]},
        "AuditScriptItems": {"scripts": [dict({"version": "1", "order": 1, "script": walk_script,
                                               "title": "Walk the building", "scriptID": "AS-1"}, **flags)]},
        "ClientInfoScripts": {"items": []}, "BuildingInfoScripts": {"items": []},
        "AreaItemScripts": {"items": [rule_set]}, "ProjectInfoScripts": {"items": []},
    }


class Graph:
    """Numbers objects of one object-graph document."""

    def __init__(self):
        self.next = 0

    def obj(self, typename, members):
        self.next += 1
        value = {"$typename": typename, "$id": self.next}
        value.update(members)
        return value


def form_pdf(title):
    """A one-page letter PDF whose form fields are annotations described in their author texts: a
    signature box of two lines and an agreement check circle."""
    content = "BT /F1 20 Tf 72 730 Td (%s) Tj ET\n" % title
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R 7 0 R] >>",
        "<< /Length %d >>\nstream\n%sendstream" % (len(content), content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Annot /Subtype /Square /Rect [72 600 272 700] /F 4 /C [1 0 0] /Border [0 0 2] "
        "/T (" + json.dumps({"annotationType": "text", "name": "Signature", "textMaxLines": 2,
                             "textMaxCharactersPerLine": 20}) + ") >>",
        "<< /Type /Annot /Subtype /Circle /Rect [72 400 122 450] /F 4 /C [1 0 0] /Border [0 0 2] "
        "/T (" + json.dumps({"name": "Agree"}) + ") >>",
    ]
    out = "%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += "%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += "xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += "".join("%010d 00000 n \n" % offset for offset in offsets)
    out += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out.encode("latin-1")


def case_file(n, file_id, file_type, program_id, photos):
    g = Graph()
    root = g.obj("ZAZ_File", {"$selfcontained": True})
    root_id = root["$id"]
    areas = []
    for a, area_name in enumerate(["Lobby", "Office"]):
        area_key = "{A%07d-0000-4000-8000-%012d}" % (n, a)
        area = g.obj("ZAZ_Area", {"ID": area_key, "Name": area_name, "AreaCount": 1, "File": {"$ref": root_id}})
        if n == 1:
            # The first file's areas are told apart by the proposal's measures.
            area["CompareID"] = area_key
        items = []
        for i, cls in enumerate(CLASSES[:2] if a == 0 else CLASSES[2:]):
            items.append(g.obj("ZAZ_AreaItem", {
                "ID": "{E%07d-%04d-4000-8000-%012d}" % (n, a, i), "Name": "%s %d" % (cls, i + 1),
                "ClassIdentifier": cls, "ItemCount": 2 + i, "MaterialCost": 20.0, "LaborCost": 10.0,
                "Operating_Schedule": 3000.0, "Operating_ScheduleInPeak": 1200.0,
                "AreaItemHashID": "h%d%d%d" % (n, a, i), "Area": {"$ref": area["$id"]}}))
        if n == 1 and a == 0:
            # The lobby's halogen lamps, which the file's measure replaces.
            items[0].update({"EnergyConsumptionRateElectricity": 0.06, "AreaItemHashID": item_hash("Lamp", "Lamp 1")})
        area["AreaItems"] = items
        areas.append(area)
    notes = {"photoNotes": [{"hash": "h%d00" % n, "text": "Lamp nameplate", "photoPath": "portal://" + photos[0],
                             "isRecommendation": False}],
             "textNotes": [{"hash": "h%d00" % n, "text": "Ballast hums"}]}
    documents = {"documents": [{"name": "Work authorization", "pages": ["portal://" + photos[1]],
                                "isStoredAsPhotos": True, "isPDF": False}]}
    if n == 1:
        # The first file carries a form to fill and sign on site.
        documents["documents"].append({"name": "Service agreement", "pages": ["portal://" + AGREEMENT],
                                       "isStoredAsPhotos": False, "isPDF": True})
    root.update({
        "ID": file_id, "FileID": "NW-%04d" % (1000 + n), "FileType": file_type, "FileState": "InProgress",
        "Areas": areas,
        "AreaItemNotes": json.dumps(notes), "FileNotes": json.dumps({"photoNotes": [], "textNotes": [
            {"hash": "", "text": "Customer asks for a quote before June"}]}),
        "SignableDocuments": json.dumps(documents),
        "Program": g.obj("ZAZ_Program", {"ID": program_id}),
        "ClientInfo": g.obj("ZAZ_ClientInfo", {
            "ID": "{C%07d-0000-4000-8000-%012d}" % (n, n), "ClassIdentifier": CLIENT_CLASS, "Company": "Client %d Ltd" % n,
            "StreetAddress1": "%d Harbor Road" % n, "City": "Salem", "State": "MA", "Zip": "01970"}),
    })
    if n == 1:
        # The first file has a measure to price; measures travel Base64-encoded.
        root["FileMeasures"] = base64.b64encode(
            json.dumps(lamp_measures(program_id, areas[0]["ID"])).encode("utf-8")).decode("ascii")
    return root


def files():
    specs = [
        # file type, program, assigned users, site assessment in days (None: unset), locked
        ("SiteAssessmentData", PROGRAM_LIGHTING, [INSTALLER, INSPECTOR], -30, False),
        ("InstallationData", PROGRAM_LIGHTING, [INSTALLER], 1, False),
        ("MonitorInspection", PROGRAM_COMFORT, [INSPECTOR], 3, False),
        ("SiteAssessmentData", PROGRAM_COMFORT, [INSTALLER, INSPECTOR], None, True),
    ]
    entries = []
    documents = {}
    for n, (file_type, program_id, assigned, days, locked) in enumerate(specs, start=1):
        file_id = "F%07d-0000-4000-8000-%012d" % (n, n)
        photos = ["file%d_nameplate.png" % n, "file%d_signed_page.png" % n] + ([AGREEMENT] if n == 1 else [])
        documents["file%d.json" % n] = case_file(n, "{" + file_id + "}", file_type, program_id, photos)
        entries.append({
            "file": "file%d.json" % n, "assignedTo": assigned, "locked": locked, "siteAssessmentInDays": days,
            "photos": photos,
            "descriptor": {
                "id": file_id,
                "fileInfo": {"fileId": file_id, "fileType": file_type, "fileState": "InProgress",
                             "lastUpdated": "2026-11-02T09:30:00.000Z", "owner": {"userID": assigned[0]},
                             "AssignedTo": [{"userID": u} for u in assigned],
                             "VisibleTo": [{"userID": u} for u in assigned], "SiteAssessmentDate": ""},
                "programID": program_id,
                "clientInfo": {"company": "Client %d Ltd" % n, "street": "%d Harbor Road" % n, "state": "MA",
                               "city": "Salem", "zip": "01970"},
                "fileStatistics": {"areaCount": 2, "areaItemCount": 2, "AuditEnergyUsageElectricity": 12000.0 * n,
                                   "AuditEnergyUsageOil": 0.0, "AuditEnergyUsageGas": 300.0,
                                   "AuditEnergyUsageWater": 0.0},
                "buildingInfo": {"BuildingType": "Office", "FacilityLabel": "Main", "TotalArea": 1500.0,
                                 "YearBuilt": 1978, "BuildingStatus": "Occupied", "ProposedPowerDensities": [],
                                 "RealPowerDensities": [{"Tag": "Office", "Value": 1.1}]},
                "utilities": [{"name": "Electric account", "fuelType": "Electricity", "cost": 0.21,
                               "usage": 12000.0}],
                "proposals": [],
                "documents": [{"name": "Work authorization", "pages": ["portal://" + photos[1]],
                               "isSigned": False, "numberOfPages": 1}],
            }})
    return entries, documents


# The as-sent organisation's audit step: as the demo's, and it shows the project record's button and
# the new to-do button, and its "Open..." asks for the electricity account.
AS_SENT_WALK_SCRIPT = "\n".join([
    "procedure HandleState;", "begin", "  DynamicUIConfiguration.isBtnAddUtilityVisible := True;",
    "  DynamicUIConfiguration.isProjectInfoButtonEnabled := True;",
    "  DynamicUIConfiguration.isAddToDoButtonEnabled := True;", "  State.isEnabled := True;", "end;", "",
    "procedure HandleClicked;", "begin", "  KIRN.OpenUtilityByFuelType('Electricity');", "end;", "",
    "begin", "end."])

# The hash another device computed for the as-sent site assessment's T8 lamp: not this device's.
FOREIGN_HASH = "9A3C1E07B55D4F2A8E6B0C1D2F3A4B5C"


def b64_json(value):
    return base64.b64encode(json.dumps(value, separators=(",", ":")).encode("utf-8")).decode("ascii")


def as_sent_item(cls, name, **members):
    """A recommended item's object graph as a measure's action carries it."""
    item = {"$typename": "ZAZ_AreaItem", "$id": 1, "ID": "{E5%06X-0000-4000-8000-0000000000EE}" % len(name),
            "Name": name, "ClassIdentifier": cls, "ItemCount": 1}
    item.update(members)
    return b64_json(item)


def as_sent_measures(area_id, typed_costs):
    """An LED retrofit of the T8 lamp that brings an LED driver along (costs 9 and 4, and 3 and 2),
    and, when typed_costs, the copy of a stored proposal in which the person typed 12 and 8 for
    both."""
    lamp_id = "{A5000000-0000-4000-8000-0000000000E1}"
    driver_id = "{A5000000-0000-4000-8000-0000000000E2}"
    collector_id = "{D5000000-0000-4000-8000-000000000001}"

    def transformations(lamp_costs, driver_costs, typed):
        def item(cls, name, costs):
            extra = {"MaterialCost": costs[0], "LaborCost": costs[1], "MaintenanceCostPerYear": 0.0} if typed else {}
            return as_sent_item(cls, name, **extra)
        target = [{"areaCompareID": area_id, "count": 4, "usedInProposal": True}]
        return [
            {"id": lamp_id, "operation": "exchange",
             "filter": {"areaItemType": "Lamp", "filterMode": "hash", "filterHash": FOREIGN_HASH},
             "actionV1": {"jsonObject": item("Lamp", LED_LAMP, lamp_costs), "unitItemCost": lamp_costs[0],
                          "unitInstallationCost": lamp_costs[1], "unitItemPrice": 11.0,
                          "unitInstallationPrice": 7.0, "targets": target}},
            {"id": driver_id, "operation": "associated",
             "filter": {"filterMode": "transformation", "transformationID": lamp_id},
             "actionV1": {"jsonObject": item("Lamp", "LED driver", driver_costs), "unitItemCost": driver_costs[0],
                          "unitInstallationCost": driver_costs[1], "unitItemPrice": 5.0,
                          "unitInstallationPrice": 3.0, "targets": target}}]
    collector = {"id": collector_id, "templateMeasureID": "", "collectorMeasureID": "", "programID": PROGRAM_LIGHTING,
                 "title": "LED retrofit", "description": "LED lamps and drivers in place of the T8 lamps",
                 "uniqueMeasureCode": "LR-1", "userRemark": "", "measureType": "0",
                 "transformations": transformations((9.0, 4.0), (3.0, 2.0), False)}
    items = [collector]
    if typed_costs:
        copy = dict(collector, id="{D5000000-0000-4000-8000-000000000002}", collectorMeasureID=collector_id,
                    usage="Proposal", transformations=transformations((12.0, 8.0), (12.0, 8.0), True))
        items.append(copy)
    return {"items": items}


def as_sent_proposals():
    return {"items": [{"id": "{F5000000-0000-4000-8000-000000000001}", "title": "Proposal 1", "assumptions": "",
                       "additionalCosts": [], "additionalProposalIncentives": [], "selectedFundingSourceName": "",
                       "fundingSourceIncentivePercentage": 0.0,
                       "measureIDs": ["{D5000000-0000-4000-8000-000000000002}"], "classIdentifierFilter": "",
                       "lastChanged": "2026-11-01 10:00:00.000", "lastChangedUserOID": INSTALLER}]}


def as_sent_file(n, file_type, company, build):
    """One as-sent file: a root with its program and client; build(graph, root) adds the rest."""
    g = Graph()
    root = g.obj("ZAZ_File", {"$selfcontained": True})
    file_id = "{F%07d-0000-4000-8000-%012d}" % (n, n)
    root.update({"ID": file_id, "FileID": "NW-%04d" % (2000 + n), "FileType": file_type, "FileState": "InProgress",
                 "Program": g.obj("ZAZ_Program", {"ID": PROGRAM_LIGHTING}),
                 "ClientInfo": g.obj("ZAZ_ClientInfo", {
                     "ID": "{C%07d-0000-4000-8000-%012d}" % (n, n), "ClassIdentifier": CLIENT_CLASS,
                     "Company": company, "StreetAddress1": "%d Harbor Road" % n, "City": "Salem", "State": "MA",
                     "Zip": "01970"})})
    build(g, root)
    return file_id, root


def as_sent_area(g, root, n, a, name, items, **members):
    key = "{A%07d-0000-4000-8000-%012d}" % (n, a)
    area = g.obj("ZAZ_Area", dict({"ID": key, "CompareID": key, "Name": name, "AreaCount": 1,
                                   "File": {"$ref": root["$id"]}}, **members))
    area["AreaItems"] = [g.obj("ZAZ_AreaItem", dict({
        "ID": "{E%07d-%04d-4000-8000-%012d}" % (n, a, i), "ItemCount": 2, "MaterialCost": 20.0, "LaborCost": 10.0,
        "Operating_Schedule": 3000.0, "Area": {"$ref": area["$id"]}}, **item)) for i, item in enumerate(items)]
    return area


def as_sent_files():
    """The as-sent organisation's files. The installer gets a site assessment with everything a
    server may send that the demo files lack, and one with a fixture of a property type the editors do
    not know; the inspector an
    installation without transformations and an inspection."""

    def site_assessment(g, root):
        boiler = as_sent_area(g, root, 5, 0, "Boiler Room", [
            {"Name": "Lamp 2", "ClassIdentifier": "Lamp", "AreaItemHashID": "h5-lamp"}],
            AllowedClassMappingModule="Heating", Width=0.30000000000000004, Depth=12.345678901234567, Height=3)
        lobby = as_sent_area(g, root, 5, 1, "Lobby", [
            {"Name": "T8 Lamp", "ClassIdentifier": "Lamp", "ItemCount": 4, "EnergyConsumptionRateElectricity": 0.032,
             "AreaItemHashID": FOREIGN_HASH},
            {"Name": "OccupancySensor 1", "ClassIdentifier": "OccupancySensor", "AreaItemHashID": "h5-sensor"}])
        root["Areas"] = [boiler, lobby]
        rid = root["$id"]
        electricity = g.obj("ZAZ_Utility", {"ID": "{B5000000-0000-4000-8000-000000000001}", "Name": "Northwind Power",
                                            "FuelType": "Electricity", "Usage": 12000, "Cost": None,
                                            "AccountNumber": "E-1", "JSONData": "", "UnitCost": 0.21,
                                            "File": {"$ref": rid}})
        electricity["TieredCosts"] = [g.obj("ZAZ_TieredCost", {
            "ID": "{B5000000-0000-4000-8000-0000000000F1}", "Name": "First 500 kWh", "CostPerUnit": 0.18,
            "MaxUnit": 500, "Utility": {"$ref": electricity["$id"]}})]
        gas = g.obj("ZAZ_Utility", {"ID": "{B5000000-0000-4000-8000-000000000002}", "Name": "", "FuelType": "Gas",
                                    "Usage": 800, "Cost": 96.5, "AccountNumber": "G-7",
                                    "JSONData": json.dumps({"date": "2025-01-01T00:00:00.000Z",
                                                            "monthlyCosts": [8] * 12 + [9],
                                                            "monthlyUsages": [60] * 12 + [70]}),
                                    "File": {"$ref": rid}})
        gas["TieredCosts"] = [g.obj("ZAZ_TieredCost", {
            "ID": "{B5000000-0000-4000-8000-0000000000F2}", "Name": "Base", "CostPerUnit": 1.2, "MaxUnit": 100,
            "Utility": {"$ref": gas["$id"]}})]
        water = g.obj("ZAZ_Utility", {"ID": "{B5000000-0000-4000-8000-000000000003}", "Name": "Salem Water",
                                      "FuelType": "Water", "Usage": 300, "Cost": 40, "UnitCost": 2,
                                      "JSONData": json.dumps({"date": "2025-01-01T00:00:00.000Z",
                                                              "monthlyCosts": list(range(1, 13)),
                                                              "monthlyUsages": list(range(10, 130, 10))}),
                                      "File": {"$ref": rid}})
        water["TieredCosts"] = []
        root["Utilities"] = [electricity, gas, water]
        root["ToDo"] = [g.obj("ZAZ_ToDo", {"ID": "{B5000000-0000-4000-8000-0000000000D1}",
                                           "Task": "Call the client\r\nbefore 9\u00a0am", "Completed": False,
                                           "IsAuditStep": False, "Backlink": {"$ref": rid}})]
        root["FileNotes"] = json.dumps({"photoNotes": [], "textNotes": [
            {"hash": "", "text": "Meet at the side door\r\nKey under the mat"},
            {"hash": "", "text": "Ask for Ana\u00a0Lopez"}]})
        root["AreaItemNotes"] = "Null"
        root["FileMeasures"] = b64_json(as_sent_measures(lobby["CompareID"], True))
        root["FileProposals"] = b64_json(as_sent_proposals())

    # A fixture's "Lamps per fixture" (and a heater's "Stories served") is of the type "Integer",
    # which the editors do not know: Item Info shows it as its text, read-only.
    def unknown_property_type(g, root):
        root["Areas"] = [as_sent_area(g, root, 6, 0, "Lobby", [
            {"Name": "Lamp 1", "ClassIdentifier": "Lamp", "AreaItemHashID": "h6-lamp"},
            {"Name": "Fixture 1", "ClassIdentifier": "Fixture", "I1": 4, "AreaItemHashID": "h6-fixture"}])]

    def installation(g, root):
        installed = json.dumps({"stages": [{"id": "{B7000000-0000-4000-8000-0000000000A1}", "stageID": 1,
                                            "state": 3}], "itemState": 0})
        root["Areas"] = [as_sent_area(g, root, 7, 0, "Lobby", [
            {"Name": "Lamp 1", "ClassIdentifier": "Lamp", "AreaItemHashID": "h7-lamp", "History": installed},
            {"Name": "OccupancySensor 2", "ClassIdentifier": "OccupancySensor", "AreaItemHashID": "h7-sensor"}])]

    def inspection(g, root):
        lobby = as_sent_area(g, root, 8, 0, "Lobby", [
            {"Name": "T8 Lamp", "ClassIdentifier": "Lamp", "ItemCount": 4, "AreaItemHashID": FOREIGN_HASH},
            {"Name": "Fixture 3", "ClassIdentifier": "Fixture", "I1": 2, "AreaItemHashID": "h8-fixture"}])
        root["Areas"] = [lobby]
        measures = as_sent_measures(lobby["CompareID"], False)
        for transformation in measures["items"][0]["transformations"]:
            transformation["actionV1"]["targets"][0].update(
                {"availableIndicator": 1, "inspectionState": "fail", "inspectionDate": ""})
        root["FileMeasures"] = b64_json(measures)

    specs = [
        # number, file type, company, builder, user, site assessment in days (within the two days a
        # first synchronisation takes)
        (5, "SiteAssessmentData", "", site_assessment, INSTALLER, 1),
        (6, "SiteAssessmentData", "Client 6 Ltd", unknown_property_type, INSTALLER, 1),
        (7, "InstallationDataNoTransformations", "Client 7 Ltd", installation, INSPECTOR, 1),
        (8, "VerificationData", "Client 8 Ltd", inspection, INSPECTOR, 1),
    ]
    entries = []
    documents = {}
    for n, file_type, company, build, user, days in specs:
        file_id, document = as_sent_file(n, file_type, company, build)
        documents["file%d.json" % n] = document
        entries.append({
            "file": "file%d.json" % n, "assignedTo": [user], "locked": False, "siteAssessmentInDays": days,
            "photos": [],
            "descriptor": {
                "id": file_id[1:-1],
                "fileInfo": {"fileId": file_id[1:-1], "fileType": file_type, "fileState": "InProgress",
                             "lastUpdated": "2026-11-02T09:30:00.000Z", "owner": {"userID": user},
                             "AssignedTo": [{"userID": user}], "VisibleTo": [{"userID": user}],
                             "SiteAssessmentDate": ""},
                "programID": PROGRAM_LIGHTING,
                "clientInfo": {"company": company, "street": "%d Harbor Road" % n, "state": "MA", "city": "Salem",
                               "zip": "01970"},
                "fileStatistics": {"areaCount": len(document["Areas"]), "areaItemCount": 2,
                                   "AuditEnergyUsageElectricity": 12000.0, "AuditEnergyUsageOil": 0.0,
                                   "AuditEnergyUsageGas": 800.0, "AuditEnergyUsageWater": 0.0},
                "buildingInfo": {"BuildingType": "Office", "FacilityLabel": "Main", "TotalArea": 1500.0,
                                 "YearBuilt": 1978, "BuildingStatus": "Occupied", "ProposedPowerDensities": [],
                                 "RealPowerDensities": []},
                "utilities": [], "proposals": [], "documents": []}})
    return entries, documents


def write_organisation(folder, lighting_walk_script, entries, documents, photos):
    """Writes one organisation: the users, definitions, catalog and programs all organisations
    share, the files, and the photos (name -> bytes) beside the two programs' logos."""
    for name in ["programs", "files", "photos"]:
        shutil.rmtree(os.path.join(folder, name), ignore_errors=True)
    write_json("users.json", users(), folder)
    types, items = value_lists()
    write_json("value_list_types.json", types, folder)
    write_json("value_list_items.json", items, folder)
    write_json("mapping_groups.json", mapping_groups(), folder)
    rows, archive = catalog()
    write_json("catalog_items.json", rows, folder)
    with open(os.path.join(folder, "catalog.zip"), "wb") as out:
        out.write(archive)
    write_json("programs/lighting.json",
               program(PROGRAM_LIGHTING, "Small Business Lighting", "Northwind Power", "northwind_power.png", True,
                       lighting_walk_script), folder)
    write_json("programs/comfort.json",
               program(PROGRAM_COMFORT, "Home Comfort", "Bay Gas", "bay_gas.png", False), folder)
    write_json("programs.json", [
        {"descriptor": {"id": PROGRAM_LIGHTING, "title": "Small Business Lighting",
                        "description": "Lighting retrofits for small businesses"},
         "file": "lighting.json", "assignedTo": [INSTALLER, INSPECTOR]},
        {"descriptor": {"id": PROGRAM_COMFORT, "title": "Home Comfort", "description": "Heating and insulation"},
         "file": "comfort.json", "assignedTo": [INSTALLER, INSPECTOR]},
    ], folder)
    write_json("files.json", entries, folder)
    for name, document in documents.items():
        write_json("files/" + name, document, folder)
    os.makedirs(os.path.join(folder, "photos"), exist_ok=True)
    for name, data in photos.items():
        with open(os.path.join(folder, "photos", name), "wb") as out:
            out.write(data)
    for name, colour in [("northwind_power.png", (0, 90, 160)), ("bay_gas.png", (240, 120, 0))]:
        with open(os.path.join(folder, "photos", name), "wb") as out:
            out.write(png(16, 8, colour))


def main():
    entries, documents = files()
    colours = [(200, 40, 40), (40, 160, 60), (40, 60, 200), (220, 180, 30)]
    photos = {}
    for n, entry in enumerate(entries):
        for p, name in enumerate(entry["photos"]):
            if name != AGREEMENT:
                photos[name] = png(8 + p, 6, colours[n])
    photos[AGREEMENT] = form_pdf("Service agreement")
    write_organisation(HERE, WALK_SCRIPT, entries, documents, photos)
    entries, documents = as_sent_files()
    write_organisation(AS_SENT, AS_SENT_WALK_SCRIPT, entries, documents, {})


if __name__ == "__main__":
    main()
