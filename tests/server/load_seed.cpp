/*
 * Turns a small seed folder into a large one by multiplying a single installation file.
 * WriteLoadSeed copies the seed, empties the copy's "files" folder and takes the entry and body of
 * file2.json as templates. For each number it then has loadFile build a body with fresh
 * identifiers and clones the index entry to go with it. The identifier and the file name made in
 * that loop tie a body to its entry. The new files.json is written last, over the copied one.
 */
#include "load_seed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace kirn {

namespace {

using Json = nlohmann::json;

Json readJson(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return Json::parse(file.readAll().toStdString());
}

void writeText(const QString &fileName, const std::string &text)
{
    QFile file(fileName);
    // A short write counts as a failure too, so a full disk does not leave a truncated JSON file
    // unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator entries(from, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        // The path relative to the source is kept: FROM/photos/a.jpg becomes TO/photos/a.jpg. The
        // folder is made first because QFile::copy creates none, and it also fails when the target
        // exists.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy " + source.toStdString());
    }
}

std::string newGuid()
{
    // Upper case and without braces, as the descriptors hold it; bodies wrap the same text with
    // braced().
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string braced(const std::string &guid)
{
    return "{" + guid + "}";
}

// A file of the seed's installation file's shape: its program, client and notes, with areas
// and items of its own. Every object gets a new identifier; "$id" numbers run through the file.
Json loadFile(const Json &templateFile, const std::string &id, int number, int items)
{
    static const char *const kClasses[] = { "Lamp", "Fixture", "OccupancySensor", "Heater" };
    static const char *const kAreas[] = { "Lobby", "Office" };
    Json file = templateFile;
    file["ID"] = braced(id);
    file["FileID"] = "NW-" + std::to_string(5000 + number);
    // Their pages and photos would name the seed's own pictures.
    file.erase("SignableDocuments");
    file.erase("AreaItemNotes");
    // Number 1 is left to the file object itself, which the areas point back to with "$ref" 1.
    int nextId = 2;
    Json areas = Json::array();
    for (int a = 0; a < 2; ++a) {
        const int areaId = nextId++;
        Json area = { { "$typename", "ZAZ_Area" }, { "$id", areaId }, { "ID", braced(newGuid()) },
            { "Name", kAreas[a] }, { "AreaCount", 1 }, { "File", { { "$ref", 1 } } }, { "AreaItems", Json::array() } };
        // The first area takes the odd item: 5 items give 3 and 2.
        const int count = items / 2 + (a == 0 ? items % 2 : 0);
        for (int i = 0; i < count; ++i) {
            // The second area starts one class later, with a Fixture instead of a Lamp.
            const std::string itemClass = kClasses[(i + a) % 4];
            area["AreaItems"].push_back({ { "$typename", "ZAZ_AreaItem" }, { "$id", nextId++ },
                { "ID", braced(newGuid()) }, { "Name", itemClass + " " + std::to_string(i + 1) },
                { "ClassIdentifier", itemClass }, { "ItemCount", 1 + i % 3 }, { "MaterialCost", 20.0 },
                { "LaborCost", 10.0 }, { "Operating_Schedule", 3000.0 }, { "Operating_ScheduleInPeak", 1200.0 },
                { "AreaItemHashID", "h" + std::to_string(i % 7) }, { "Area", { { "$ref", areaId } } } });
        }
        areas.push_back(std::move(area));
    }
    file["Areas"] = std::move(areas);
    // Objects directly under the file still carry the template's numbers, which would collide with
    // those of the areas and items. They continue the count: with 50 items, 2 to 53 are taken and
    // the next object gets 54.
    for (auto member = file.begin(); member != file.end(); ++member)
        if (member.key() != "Areas" && member->is_object() && member->contains("$id"))
            (*member)["$id"] = nextId++;
    // A client identifier of its own keeps the generated files from sharing one client.
    Json &client = file["ClientInfo"];
    client["ID"] = braced(newGuid());
    client["Company"] = "Client " + std::to_string(number) + " Ltd";
    return file;
}

} // namespace

void WriteLoadSeed(const QString &seedFolder, const QString &outputFolder, const LoadSeedShape &shape)
{
    // Checked before anything is copied, so an existing seed stays untouched. A run that fails
    // after files.json was copied also leaves a folder that is refused next time.
    if (QFile::exists(QDir(outputFolder).filePath(QStringLiteral("files.json"))))
        throw std::runtime_error("the folder " + outputFolder.toStdString() + " holds a seed already");
    copyFolder(seedFolder, outputFolder);
    const QDir output(outputFolder);
    QDir(output.filePath(QStringLiteral("files"))).removeRecursively();
    output.mkpath(QStringLiteral("files"));

    // The seed's installation file, assigned to the installer alone.
    const Json seedEntries = readJson(QDir(seedFolder).filePath(QStringLiteral("files.json")));
    const auto templateEntry = std::find_if(seedEntries.begin(), seedEntries.end(),
        [](const Json &entry) { return entry.value("file", "") == "file2.json"; });
    if (templateEntry == seedEntries.end())
        throw std::runtime_error("the seed has no file2.json to model the files on");
    const Json templateFile = readJson(QDir(seedFolder).filePath(QStringLiteral("files/file2.json")));

    Json entries = Json::array();
    for (int number = 0; number < shape.files; ++number) {
        const std::string id = newGuid();
        const std::string name = "load" + std::to_string(number) + ".json";
        writeText(output.filePath(QStringLiteral("files/") + QString::fromStdString(name)),
            loadFile(templateFile, id, number, shape.itemsPerFile).dump());
        // What is not overwritten below, such as the assignment, comes from the template entry.
        Json entry = *templateEntry;
        entry["file"] = name;
        entry["photos"] = Json::array();
        // A number of days, not a date: the server adds it to the current day when it loads the
        // seed, so the seed does not go stale.
        entry["siteAssessmentInDays"] = 1;
        Json &descriptor = entry["descriptor"];
        // Must be the identifier given to loadFile, since the server looks files up by the
        // descriptor's.
        descriptor["id"] = id;
        descriptor["fileInfo"]["fileId"] = id;
        descriptor["clientInfo"]["company"] = "Client " + std::to_string(number) + " Ltd";
        descriptor["fileStatistics"]["areaItemCount"] = shape.itemsPerFile;
        descriptor["documents"] = Json::array();
        entries.push_back(std::move(entry));
    }
    writeText(output.filePath(QStringLiteral("files.json")), entries.dump(1));
}

} // namespace kirn
