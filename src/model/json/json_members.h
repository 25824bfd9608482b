// The member kinds of the JSON models kept in entity columns, made known to the reflection
// registry so that the one JSON marshaller can read and write every model: an owned record that
// may be absent (std::unique_ptr, written as null when absent), an owned array of records, an
// array of texts, an array of numbers, an array of bytes (written as numbers) and a JSON value passed on as it came.
// Models are declared with KIRN_JSON_MODEL and a member list:
//
//   #define KIRN_JSON_MEMBERS_JSONModel_Thing(E)
//       E(QString, name)
//       E(QString, funit, JsonKey("unit"))
//       E(std::unique_ptr<JSONModel_Part>, part)
//       E(JsonArray<JSONModel_Part>, items)
//   class JSONModel_Thing : public ReflectedObject { KIRN_JSON_MODEL(JSONModel_Thing) };
//   // in the source: KIRN_DEFINE_JSON_MODEL(JSONModel_Thing)
//
// Each member is a public data member; reflection names its field "F" + the member name, so the
// key is the member name with a lower-case first letter unless a JsonKey is declared.
#pragma once

#include "helpers/error.h"
#include "model/class_builder.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

// The form a record of a JSON model was read in: its JSON object as it came (a part of the whole
// document, which it keeps alive) and, on the document's root record, the document's text. The
// marshaller writes back what was read, with only the changed members replaced: members the model
// does not know stay, members it knows but the text left out are not added unless set. It is no
// part of the record's value: two records compare alike whatever their forms.
class JsonReadForm {
public:
    std::shared_ptr<const nlohmann::ordered_json> json;
    std::shared_ptr<const QString> text;

    friend bool operator==(const JsonReadForm &, const JsonReadForm &) { return true; }
};

// The key a member is written under when the naming rule does not give it.
struct JsonKeyAttribute : Attribute {
    explicit JsonKeyAttribute(QString key_)
        : key(std::move(key_))
    {
    }
    QString key;
};

namespace declare {
inline std::unique_ptr<const Attribute> JsonKey(const char *key)
{
    return std::make_unique<JsonKeyAttribute>(QString::fromUtf8(key));
}
} // namespace declare

// An owned array of records, as the marshaller sees it.
class JsonArrayBase : public ReflectedObject {
public:
    virtual const ClassInfo &elementClass() const = 0;
    virtual qsizetype count() const = 0;
    virtual ReflectedObject *itemAt(qsizetype index) const = 0;
    // Appends a new record of the element class and returns it.
    virtual ReflectedObject &appendNew() = 0;
    virtual void clear() = 0;
};

// An array of records that owns them.
template <typename T> class JsonArray : public JsonArrayBase {
public:
    JsonArray() = default;
    JsonArray(JsonArray &&) = default;
    JsonArray &operator=(JsonArray &&) = default;

    const ClassInfo &elementClass() const override { return T::staticClassInfo(); }
    qsizetype count() const override { return qsizetype(m_items.size()); }
    qsizetype size() const { return count(); }
    bool isEmpty() const { return m_items.empty(); }
    ReflectedObject *itemAt(qsizetype index) const override { return at(index); }
    T &appendNew() override { return *append(std::make_unique<T>()); }
    void clear() override { m_items.clear(); }

    // Raises for an index outside the array.
    T *at(qsizetype index) const { return m_items.at(size_t(index)).get(); }
    T *first() const { return at(0); }
    T *last() const { return at(count() - 1); }
    // Takes the record over and returns it.
    T *append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    // Removes and frees the record at the index.
    void removeAt(qsizetype index) { m_items.erase(m_items.begin() + index); }
    std::unique_ptr<T> takeAt(qsizetype index)
    {
        std::unique_ptr<T> item = std::move(m_items.at(size_t(index)));
        m_items.erase(m_items.begin() + index);
        return item;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// An array of plain values, as the marshaller sees it.
class JsonValueArrayBase : public ReflectedObject {
public:
    virtual const TypeInfo &elementType() const = 0;
    virtual qsizetype count() const = 0;
    virtual Value valueAt(qsizetype index) const = 0;
    // Raises for a value of another type or out of range.
    virtual void appendValue(const Value &value) = 0;
    virtual void clear() = 0;
};

// An array of texts.
class JsonTextArray : public JsonValueArrayBase {
public:
    JsonTextArray() = default;
    JsonTextArray(const QStringList &values)
        : m_values(values)
    {
    }

    const TypeInfo &elementType() const override { return TypeOf<QString>(); }
    qsizetype count() const override { return m_values.size(); }
    Value valueAt(qsizetype index) const override { return Value::text(m_values.at(index)); }
    void appendValue(const Value &value) override { m_values.append(value.toText()); }
    void clear() override { m_values.clear(); }

    const QStringList &values() const { return m_values; }
    QStringList &values() { return m_values; }
    void append(const QString &value) { m_values.append(value); }
    const QString &at(qsizetype index) const { return m_values.at(index); }
    bool isEmpty() const { return m_values.isEmpty(); }
    auto begin() const { return m_values.begin(); }
    auto end() const { return m_values.end(); }

private:
    QStringList m_values;
};

// An array of floating-point numbers.
class JsonDoubleArray : public JsonValueArrayBase {
public:
    JsonDoubleArray() = default;
    JsonDoubleArray(const QList<double> &values)
        : m_values(values)
    {
    }

    const TypeInfo &elementType() const override { return TypeOf<double>(); }
    qsizetype count() const override { return m_values.size(); }
    Value valueAt(qsizetype index) const override { return Value::number(m_values.at(index)); }
    void appendValue(const Value &value) override { m_values.append(value.toDouble()); }
    void clear() override { m_values.clear(); }

    const QList<double> &values() const { return m_values; }
    QList<double> &values() { return m_values; }
    double at(qsizetype index) const { return m_values.at(index); }
    qsizetype size() const { return m_values.size(); }

private:
    QList<double> m_values;
};

// An array of bytes, written as an array of numbers 0 to 255.
class JsonByteArray : public JsonValueArrayBase {
public:
    JsonByteArray() = default;
    JsonByteArray(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    const TypeInfo &elementType() const override { return TypeOf<qint32>(); }
    qsizetype count() const override { return m_bytes.size(); }
    Value valueAt(qsizetype index) const override { return Value::int32(quint8(m_bytes.at(index))); }
    void appendValue(const Value &value) override;
    void clear() override { m_bytes.clear(); }

    const QByteArray &bytes() const { return m_bytes; }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A JSON value kept as it came, for a member whose model the reader does not need to know (it is
// passed on as text to the column that holds it). Null when nothing was read.
class JsonRawValue : public ReflectedObject {
public:
    const nlohmann::ordered_json &json() const { return m_json; }
    void setJson(nlohmann::ordered_json json) { m_json = std::move(json); }
    bool isNull() const { return m_json.is_null(); }

private:
    nlohmann::ordered_json m_json;
};

namespace detail {

// An owned record reads as its object (Empty when absent). Writing one hands the object over to
// the member: the marshaller makes a new record, fills it and sets it.
template <typename R> struct ValueTraits<std::unique_ptr<R>> {
    static Value to(const std::unique_ptr<R> &v) { return Value::object(v.get()); }
    static std::unique_ptr<R> from(const Value &v)
    {
        if (v.isEmpty())
            return nullptr;
        std::unique_ptr<ReflectedObject> object(v.toObject());
        if (!object->GetClassInfo().inheritsFrom(R::staticClassInfo()))
            throw Error(QStringLiteral("Object of class %1 where %2 is expected")
                            .arg(object->GetClassInfo().name(), R::staticClassInfo().name()));
        return std::unique_ptr<R>(static_cast<R *>(object.release()));
    }
};

// Arrays read as the array object and cannot be replaced, only filled.
[[noreturn]] void ThrowArrayNotWritable();

template <typename A> struct ArrayValueTraits {
    static Value to(const A &v) { return Value::object(const_cast<A *>(&v)); }
    static A from(const Value &) { ThrowArrayNotWritable(); }
};
template <typename R> struct ValueTraits<JsonArray<R>> : ArrayValueTraits<JsonArray<R>> {
};
template <> struct ValueTraits<JsonTextArray> : ArrayValueTraits<JsonTextArray> {
};
template <> struct ValueTraits<JsonDoubleArray> : ArrayValueTraits<JsonDoubleArray> {
};
template <> struct ValueTraits<JsonByteArray> : ArrayValueTraits<JsonByteArray> {
};
template <> struct ValueTraits<JsonRawValue> : ArrayValueTraits<JsonRawValue> {
};

template <typename R> struct TypeOfImpl<std::unique_ptr<R>> {
    static const TypeInfo &get()
    {
        static const TypeInfo type(
            TypeInfo::Kind::Object, QString::fromLatin1(R::kJsonClassName), true, nullptr, &R::staticClassInfo);
        return type;
    }
};
template <typename R> struct TypeOfImpl<JsonArray<R>> {
    static const TypeInfo &get()
    {
        static const TypeInfo type(TypeInfo::Kind::List,
            QStringLiteral("TObjectList<%1>").arg(QString::fromLatin1(R::kJsonClassName)), false, nullptr,
            &R::staticClassInfo);
        return type;
    }
};
template <> struct TypeOfImpl<JsonTextArray> {
    static const TypeInfo &get();
};
template <> struct TypeOfImpl<JsonDoubleArray> {
    static const TypeInfo &get();
};
template <> struct TypeOfImpl<JsonByteArray> {
    static const TypeInfo &get();
};
template <> struct TypeOfImpl<JsonRawValue> {
    static const TypeInfo &get();
};

} // namespace detail

} // namespace kirn

// ---- Declaring JSON models ----------------------------------------------------------------------

#define KIRN_JSON_DECLARE(Type, Name, ...) Type Name {};
#define KIRN_JSON_DESCRIBE(Type, Name, ...)                                                                            \
    builder.template member<Type>(QStringLiteral("F" #Name), &Self::Name, ::kirn::declare::specs(__VA_ARGS__));

// Inside the class body of a JSON model whose members are listed in KIRN_JSON_MEMBERS_<ClassName>.
#define KIRN_JSON_MODEL(ClassName)                                                                                     \
    KIRN_CLASS(ClassName, ::kirn::ReflectedObject)                                                                     \
    mutable ::kirn::JsonReadForm m_jsonReadForm;                                                                       \
                                                                                                                       \
public:                                                                                                                \
    ::kirn::JsonReadForm *jsonReadForm() const override                                                                \
    {                                                                                                                  \
        return &m_jsonReadForm;                                                                                        \
    }                                                                                                                  \
    /* The class name without describing the class: models may refer to each other. */                                 \
    static constexpr const char *kJsonClassName = #ClassName;                                                          \
    KIRN_JSON_MEMBERS_##ClassName(KIRN_JSON_DECLARE)

// In the source file of the model.
#define KIRN_DEFINE_JSON_MODEL(ClassName)                                                                              \
    KIRN_DEFINE_CLASS(ClassName)                                                                                       \
    void ClassName::DescribeClass(::kirn::ClassBuilder<ClassName> &builder)                                            \
    {                                                                                                                  \
        using namespace ::kirn::declare;                                                                               \
        KIRN_JSON_MEMBERS_##ClassName(KIRN_JSON_DESCRIBE)                                                              \
    }
