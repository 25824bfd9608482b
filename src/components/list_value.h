// The value a row carries under a name: empty, a plain value (text, number, Boolean), a bitmap, or
// a data object that the receiving row object or appearance takes over.
#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

namespace kirn {

// Base of the objects screens hand to rows as named data (instance data of row objects). Whoever
// receives one owns it from then on.
class ListDataObject {
public:
    virtual ~ListDataObject() = default;
};

class ListValue {
public:
    enum class Kind { Empty, Plain, Bitmap, Object };

    ListValue() = default;
    ListValue(const QVariant &plain);
    ListValue(const QString &text);
    ListValue(const char *text);
    ListValue(int number);
    ListValue(double number);
    ListValue(bool flag);
    template <typename T>
    ListValue(std::unique_ptr<T> object)
        : m_kind(object ? Kind::Object : Kind::Empty)
        , m_object(std::move(object))
    {
    }
    static ListValue fromBitmap(const QImage &bitmap);

    ListValue(ListValue &&) = default;
    ListValue &operator=(ListValue &&) = default;
    ListValue(const ListValue &) = delete;
    ListValue &operator=(const ListValue &) = delete;

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isPlain() const { return m_kind == Kind::Plain; }
    bool isBitmap() const { return m_kind == Kind::Bitmap; }
    bool isObject() const { return m_kind == Kind::Object; }

    // The plain value (an invalid QVariant for every other kind).
    const QVariant &plain() const { return m_plain; }
    // The string form: the plain value as text, empty for every other kind.
    QString toString() const;
    // Whether the value reads as a Boolean, and the Boolean.
    bool isBoolean() const;
    bool toBoolean() const;

    const QImage &bitmap() const { return m_bitmap; }

    // The data object when it is of class T or a descendant, else none; the value keeps it.
    template <typename T> T *objectAs() const { return dynamic_cast<T *>(m_object.get()); }
    // Takes the data object out when it is of class T or a descendant; the value is then empty.
    template <typename T> std::unique_ptr<T> takeObject()
    {
        T *object = objectAs<T>();
        if (!object)
            return nullptr;
        m_object.release();
        m_kind = Kind::Empty;
        return std::unique_ptr<T>(object);
    }

    // A copy of an empty, plain or bitmap value (data objects have a single owner and are not copied).
    ListValue copyPlain() const;

private:
    Kind m_kind = Kind::Empty;
    QVariant m_plain;
    QImage m_bitmap;
    std::unique_ptr<ListDataObject> m_object;
};

} // namespace kirn
