// The string list scripts create and use: TStringList as Delphi defines what scripts use of it
// (Add, Count, Strings and the default index, IndexOf, Delete, Clear, Sort, Text, CommaText,
// Delimiter, QuoteChar, StrictDelimiter, DelimitedText, Values, Names, Free), and
// TVeltrinStringList, the same list made by its constructor CreateList. Names and IndexOf ignore
// letter case; Text ends every line with a carriage return and a line feed.
#pragma once

#include "platform/script/script_class.h"

#include <QStringList>

namespace kirn::script {

class StringList : public ScriptObject {
public:
    const ScriptClass &scriptClass() const override { return *m_class; }

    static const ScriptClass &stringListClass();
    static const ScriptClass &veltrinStringListClass();
    static std::shared_ptr<const ScriptClass> sharedStringListClass();
    static std::shared_ptr<const ScriptClass> sharedVeltrinStringListClass();

    explicit StringList(const ScriptClass &scriptClass)
        : m_class(&scriptClass)
    {
    }

    QStringList items;
    QChar delimiter = u',';
    QChar quoteChar = u'"';
    bool strictDelimiter = false;

    QString text() const;
    void setText(const QString &text);
    QString delimitedText(QChar delimiter) const;
    void setDelimitedText(const QString &text, QChar delimiter);
    qsizetype indexOf(const QString &text) const;
    qsizetype indexOfName(const QString &name) const;
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    // Raises "List index out of bounds (i)" outside 0 … Count-1.
    void checkIndex(qint64 index) const;
    void tallyMemory(MemoryTally &tally) const override;

private:
    const ScriptClass *m_class;
};

} // namespace kirn::script
