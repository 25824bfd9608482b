// Names of entities in the local store and on the wire. Entity classes are named TIBF_… and
// TIVF_…; their stored and exchanged names ("ZAZ_AreaItem", "IVF_Organization") come from the one
// table in stored_names.cpp, and every table and column name derives from those by the
// automapping rule. The store, the object-graph exchange and the class-mapping checks all use it.
#pragma once

#include <QString>
#include <QStringView>

namespace kirn {

class ClassInfo;
class FieldInfo;

// "TIBF_AreaItem" → "ZAZ_AreaItem", "TIVF_Organization" → "IVF_Organization"; a class missing
// from the table loses its leading "T".
QString StoredClassName(QStringView className);
// The class name of a stored name ("ZAZ_File" → "TIBF_File"); empty when the table lacks it.
QString ClassNameOfStoredName(QStringView storedName);

// An underscore before every capital letter or digit that directly follows a lower-case letter,
// then all in capitals: "ZAZ_AreaItem" → "ZAZ_AREA_ITEM", "SExpressions1" → "SEXPRESSIONS_1".
QString AutomappedName(QStringView name);

// ZAZ_AREA_ITEM.
QString TableName(const ClassInfo &entityClass);
// The key column ("ZAZ_AreaItem_ID"); empty for a class without key.
QString KeyColumnName(const ClassInfo &entityClass);
// The column of a member in its class's table: the explicit column, the join column of a
// reference, or the automapped member name without its leading "F" ("FLastModifiedDate" →
// LAST_MODIFIED_DATE). Empty for a list, which has no column in its owner's table.
QString ColumnName(const FieldInfo &field);
// The column in the element's table that holds the owner's key for a list member: the join
// column of the back reference named by mappedBy, the foreign join column, or, with neither, the
// member's column, "_", the owner's table and "_", and the owner's key column.
QString ListOwnerColumnName(const FieldInfo &listField);

// "TIBF_Area" + "FFile" → "ZAZ_Area_File_ID".
QString JoinColumnNameFor(QStringView ownerClassName, QStringView memberName);
// "TIBF_UserExtension" + "FTransferFiles" → "LIST_ZAZ_UserExtension_TransferFiles_ID".
QString ForeignJoinColumnNameFor(QStringView ownerClassName, QStringView memberName);

} // namespace kirn
