// The root of every business object: the link to the editor that shows it, the change report of
// tracked setters, the save and load hooks, and the accessors through which rules, editors and the
// hash reach an object's class identifier, script expressions and dynamic visibility.
#pragma once

#include "model/model_services.h"
#include "model/reflected_object.h"
#include "platform/mapper/change_mark.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace kirn {

class JSONDynamicVisibilities;
class TDetailViewBOEditorAdapterBase;

class TBOBaseObject : public ReflectedObject {
public:
    TBOBaseObject() = default;
    virtual ~TBOBaseObject();
    TBOBaseObject(const TBOBaseObject &) = delete;
    TBOBaseObject &operator=(const TBOBaseObject &) = delete;

    // Called by every tracked setter after comparing and before storing, with the property's own
    // name and whether the value differs (also when it does not). Marks the current file changed
    // unless a synchronisation is running, and flags the matching line of the open editor.
    virtual void UpdateAdapter(const QString &propertyName, bool changed);
    // Called before the object is stored.
    virtual void OnSaving() { }
    virtual void OnSaved() { }
    virtual void OnLoaded() { }
    // The key of the object's class mapping; empty on the root.
    virtual QString GetClassIdentifier() const { return QString(); }
    // The JSON texts of the object's script expressions; empty on the root.
    virtual QStringList GetSExpressions() const { return QStringList(); }
    // A new visibility model the caller owns; none on the root.
    virtual DynamicVisibilitiesPtr GetDynamicVisibilities() const;
    // The caller keeps the model; does nothing on the root.
    virtual void SetDynamicVisibilities(const JSONDynamicVisibilities *value);

    // The editor adapter showing the object; none clears it. The object never frees it.
    void SetAdapter(TDetailViewBOEditorAdapterBase *adapter) { boEditorAdapter = adapter; }
    TDetailViewBOEditorAdapterBase *adapter() const { return boEditorAdapter; }
    // The adapter's changed mark; false without adapter.
    bool IsChanged() const;
    void ResetIsChanged();

    // Tells the store that the object's row may differ from the stored one. Every write to a
    // stored member calls it first, while the member still holds its stored value: setters, slot
    // setters, reflection's member writes and the handles of references and lists. Code that
    // writes a member in another way calls it itself before writing.
    void MarkChanged()
    {
        if (m_changeMark)
            m_changeMark->touch();
    }
    // For the store: the mark of the object manager that holds the object (none: not held).
    void SetChangeMark(mapper::ChangeMark *mark) { m_changeMark = mark; }

    // The members of the object as the server last sent them, where the model's own writing would
    // not give them back as they were (orm/members_as_read.h): compact JSON text, empty for an
    // object made on this device or sent in the form this system writes. Kept by the store.
    const QByteArray &MembersAsRead() const { return m_membersAsRead; }
    void SetMembersAsRead(const QByteArray &record)
    {
        if (record == m_membersAsRead)
            return;
        MarkChanged();
        m_membersAsRead = record;
    }

    // Reflection: the object's class.
    const ClassInfo &GetClassInfo() const override;
    static const ClassInfo &staticClassInfo();

private:
    TDetailViewBOEditorAdapterBase *boEditorAdapter = nullptr;
    mapper::ChangeMark *m_changeMark = nullptr;
    QByteArray m_membersAsRead;
};

} // namespace kirn
