// A class reference of the row appearances: class name, ancestor and a constructor, so that
// appearances can be registered, looked up by class name and created from their class.
#pragma once

#include <QString>

#include <memory>

namespace kirn {

class TVOItemAppearanceObjects;

class AppearanceClass {
public:
    using Factory = std::unique_ptr<TVOItemAppearanceObjects> (*)();

    AppearanceClass(const char *className, const AppearanceClass *parent, Factory factory)
        : m_className(QString::fromLatin1(className))
        , m_parent(parent)
        , m_factory(factory)
    {
    }
    AppearanceClass(const AppearanceClass &) = delete;
    AppearanceClass &operator=(const AppearanceClass &) = delete;

    const QString &ClassName() const { return m_className; }
    const AppearanceClass *Parent() const { return m_parent; }
    // This class is the other one or descends from it.
    bool InheritsFrom(const AppearanceClass *other) const
    {
        for (const AppearanceClass *cls = this; cls; cls = cls->m_parent)
            if (cls == other)
                return true;
        return false;
    }
    // A new row appearance of this class, with its defaults.
    std::unique_ptr<TVOItemAppearanceObjects> Create() const;

private:
    QString m_className;
    const AppearanceClass *m_parent;
    Factory m_factory;
};

} // namespace kirn

// Declares the class reference of a row appearance class (inside its class body).
#define KIRN_APPEARANCE_CLASS(Type)                                                                                    \
public:                                                                                                                \
    static const ::kirn::AppearanceClass &StaticClass();                                                               \
    const ::kirn::AppearanceClass &ClassType() const override                                                          \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:

// Defines it (in the class's source file): the class, its ancestor's class reference, and whether
// the class can be made.
#define KIRN_DEFINE_APPEARANCE_CLASS(Type, Parent)                                                                     \
    const ::kirn::AppearanceClass &Type::StaticClass()                                                                 \
    {                                                                                                                  \
        static const ::kirn::AppearanceClass cls(#Type, &Parent::StaticClass(),                                        \
            []() -> std::unique_ptr<::kirn::TVOItemAppearanceObjects> { return std::make_unique<Type>(); });           \
        return cls;                                                                                                    \
    }
