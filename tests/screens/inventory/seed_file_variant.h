// Variants of the test server's first file, as a server may send it: the lobby's "Lamp 1" with
// another count (the "LED retrofit" counting as many), a second "Lamp 1" in the office that the
// retrofit replaces too, notes on the lamp, a default schedule of the lobby, and proposals: none,
// one with a copy of the retrofit whose prices the person typed, and one that names no measure.
#pragma once

#include "seed_inventory_case.h"

#include <QCryptographicHash>

#include <string>

namespace kirn {

// Each member is an independent switch that SeedFileVariant() reads, except officeLampCount, which
// counts only while lampInOffice is set. The default variant still writes its lampCount of 2 over
// the lamp's count and the retrofit target's count.
struct SeedVariant {
    int lampCount = 2;
    bool lampInOffice = false;
    int officeLampCount = 1;
    bool notes = false;
    bool lobbySchedule = false;
    bool typedProposal = false;
    bool emptyProposal = false;

    // Gives a short label for telling variants apart. Only what is switched on is named: the
    // defaults give "lamps 2", and lampInOffice with officeLampCount 3 gives "lamps 2, office
    // lamps 3".
    std::string describe() const
    {
        return "lamps " + std::to_string(lampCount)
            + (lampInOffice ? ", office lamps " + std::to_string(officeLampCount) : "") + (notes ? ", notes" : "")
            + (lobbySchedule ? ", lobby schedule" : "") + (typedProposal ? ", typed proposal" : "")
            + (emptyProposal ? ", empty proposal" : "");
    }
};

inline const QString kSeedLobby = QStringLiteral("Lobby");
inline const QString kSeedOffice = QStringLiteral("Office");
inline const QString kSeedLamp = QStringLiteral("Lamp 1");
inline const QString kSeedFixture = QStringLiteral("Fixture 2");
// The lamp that the seed's "LED retrofit" puts in place of "Lamp 1".
inline const QString kSeedLed = QStringLiteral("LED lamp 9W");
inline const QString kSeedLobbyID = QStringLiteral("{A0000001-0000-4000-8000-000000000000}");
inline const QString kSeedOfficeID = QStringLiteral("{A0000001-0000-4000-8000-000000000001}");
// SeedFileVariant() writes these two as the link between a proposal's copy and its collector: the
// copy names the collector's ID in collectorMeasureID, and the proposal names the copy's ID in
// measureIDs.
inline const QString kSeedCollectorID = QStringLiteral("{D1000000-0000-4000-8000-000000000001}");
inline const QString kSeedCopyID = QStringLiteral("{D1000000-0000-4000-8000-000000000002}");

// A document kept in a file's text member as the server sends it: Base64.
inline QJsonValue SentDocument(const QJsonObject &document)
{
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing, whatever characters the
    // document's own texts hold.
    return QString::fromLatin1(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64());
}

inline QJsonObject SentDocumentOf(const QJsonValue &text)
{
    // Undoes SentDocument(). A member that is absent or no string decodes to an empty object
    // instead of failing, so a missing document shows only when its members are read.
    return QJsonDocument::fromJson(QByteArray::fromBase64(text.toString().toLatin1())).object();
}

inline QJsonObject SeedProposal(const QString &id, const QString &title, const QJsonArray &measureIDs)
{
    // The time stamp and user are fixed, so the same variant gives the same text on each run.
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("title"), title },
        { QStringLiteral("assumptions"), QString() }, { QStringLiteral("additionalCosts"), QJsonArray() },
        { QStringLiteral("additionalProposalIncentives"), QJsonArray() }, { QStringLiteral("measureIDs"), measureIDs },
        { QStringLiteral("lastChanged"), QStringLiteral("2026-11-01 10:00:00.000") },
        { QStringLiteral("lastChangedUserOID"), QStringLiteral("u-installer-1") } };
}

// The seed's first file with its members replaced or added.
inline QByteArray SeedFileWith(const QJsonObject &members)
{
    QJsonObject file = SeedJson(QStringLiteral("files/file1.json")).object();
    // insert() replaces the value of a key that exists and adds one that does not. Nothing is
    // merged: a nested object or array passed here takes the place of the whole old one.
    for (auto member = members.begin(); member != members.end(); ++member)
        file.insert(member.key(), member.value());
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

inline QByteArray SeedFileVariant(const SeedVariant &variant)
{
    // Qt's toObject() and toArray() return copies, so changing one leaves its parent as it was.
    // Each level edited below has to be put back into the one above it, up to the file itself at
    // the end.
    QJsonObject file = SeedJson(QStringLiteral("files/file1.json")).object();
    QJsonArray areas = file[QStringLiteral("Areas")].toArray();
    // Areas and items are picked by position: the seed's file must keep the lobby first, the
    // office second and the lamp as the lobby's first item.
    QJsonObject lobby = areas[0].toObject();
    QJsonObject office = areas[1].toObject();
    QJsonArray lobbyItems = lobby[QStringLiteral("AreaItems")].toArray();
    QJsonObject lamp = lobbyItems[0].toObject();
    lamp[QStringLiteral("ItemCount")] = variant.lampCount;
    lobbyItems[0] = lamp;
    lobby[QStringLiteral("AreaItems")] = lobbyItems;
    if (variant.lobbySchedule)
        lobby[QStringLiteral("Default_Operating_Schedule")] = 3000.0;
    // Kept for the text note, which names its item by this hash. The office lamp is copied from
    // the same object and so carries the same hash in the text.
    const QString lampHash = lamp[QStringLiteral("AreaItemHashID")].toString();

    QJsonObject measures = SentDocumentOf(file[QStringLiteral("FileMeasures")]);
    QJsonArray measureItems = measures[QStringLiteral("items")].toArray();
    QJsonObject collector = measureItems[0].toObject();
    QJsonArray transformations = collector[QStringLiteral("transformations")].toArray();
    QJsonObject exchange = transformations[0].toObject();
    QJsonObject action = exchange[QStringLiteral("actionV1")].toObject();
    QJsonArray targets = action[QStringLiteral("targets")].toArray();
    QJsonObject lobbyTarget = targets[0].toObject();
    // The retrofit must count as many lamps as the lobby holds, so the item and its target take
    // the same number.
    lobbyTarget[QStringLiteral("count")] = variant.lampCount;
    targets[0] = lobbyTarget;
    if (variant.lampInOffice) {
        // The copy is taken after the lobby's count was set, so what makes it a lamp of its own
        // has to be overwritten: both identifiers, the count and the area.
        QJsonObject officeLamp = lamp;
        officeLamp[QStringLiteral("$id")] = 10;
        officeLamp[QStringLiteral("ID")] = QStringLiteral("{E0000001-0001-4000-8000-0000000000AA}");
        officeLamp[QStringLiteral("ItemCount")] = variant.officeLampCount;
        // The area is given as a reference to the office's own "$id", not as a nested object;
        // without this line the copy would keep the lobby lamp's value.
        officeLamp[QStringLiteral("Area")] = QJsonObject { { QStringLiteral("$ref"), office[QStringLiteral("$id")] } };
        QJsonArray officeItems = office[QStringLiteral("AreaItems")].toArray();
        officeItems.append(officeLamp);
        office[QStringLiteral("AreaItems")] = officeItems;
        // The office lamp becomes a further target of the same exchange, so one retrofit covers
        // both areas. Counts of 2 and 3 give one target with each number.
        targets.append(QJsonObject { { QStringLiteral("areaCompareID"), kSeedOfficeID },
            { QStringLiteral("count"), variant.officeLampCount }, { QStringLiteral("usedInProposal"), true } });
    }
    // Puts the targets back from the innermost level outwards. This has to come before the
    // proposal's copy is made, or the copy would carry the seed's old counts.
    action[QStringLiteral("targets")] = targets;
    exchange[QStringLiteral("actionV1")] = action;
    transformations[0] = exchange;
    collector[QStringLiteral("transformations")] = transformations;
    measureItems[0] = collector;
    QJsonArray proposals;
    if (variant.typedProposal) {
        // The person typed other prices into the proposal's copy.
        QJsonObject copy = collector;
        copy[QStringLiteral("id")] = kSeedCopyID;
        copy[QStringLiteral("collectorMeasureID")] = kSeedCollectorID;
        copy[QStringLiteral("usage")] = QStringLiteral("Proposal");
        QJsonObject copiedExchange = transformations[0].toObject();
        QJsonObject copiedAction = copiedExchange[QStringLiteral("actionV1")].toObject();
        // Only the copied exchange gets the typed prices; the collector in measureItems keeps the
        // seed's, so the two can be told apart.
        copiedAction[QStringLiteral("unitItemPrice")] = 13.5;
        copiedAction[QStringLiteral("unitInstallationPrice")] = 8.25;
        copiedExchange[QStringLiteral("actionV1")] = copiedAction;
        copy[QStringLiteral("transformations")] = QJsonArray { copiedExchange };
        measureItems.append(copy);
        proposals.append(SeedProposal(
            QStringLiteral("{F5000000-0000-4000-8000-000000000001}"), QStringLiteral("Proposal 1"), { kSeedCopyID }));
    }
    if (variant.emptyProposal)
        proposals.append(SeedProposal(
            QStringLiteral("{F5000000-0000-4000-8000-000000000002}"), QStringLiteral("Proposal 2"), QJsonArray()));
    // Done after the proposal's copy was appended, so that the encoded text holds both the
    // collector and the copy.
    measures[QStringLiteral("items")] = measureItems;
    file[QStringLiteral("FileMeasures")] = SentDocument(measures);
    // Without a proposal the member is not touched, and the file keeps whatever the seed has
    // there.
    if (!proposals.isEmpty())
        file[QStringLiteral("FileProposals")] = SentDocument({ { QStringLiteral("items"), proposals } });
    // The notes go in as plain JSON text, unlike the measures and proposals, which are sent as
    // Base64.
    if (variant.notes)
        file[QStringLiteral("AreaItemNotes")] = QString::fromUtf8(QJsonDocument(
            QJsonObject { { QStringLiteral("photoNotes"), QJsonArray() },
                { QStringLiteral("textNotes"),
                    QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("N-1") },
                        { QStringLiteral("hash"), lampHash },
                        { QStringLiteral("text"),
                            QStringLiteral("Ballast hums") } } } } }).toJson(QJsonDocument::Compact));
    areas[0] = lobby;
    areas[1] = office;
    file[QStringLiteral("Areas")] = areas;
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

} // namespace kirn
