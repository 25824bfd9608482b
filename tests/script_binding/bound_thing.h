// A small class pair for the script binding tests, with the members a bound class can have:
// properties, public fields, methods, a list of parts, a constructor and, added by hand, a default
// indexed property. scripts/units/boundthing.pas declares the same classes for the Pascal compiler.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TBoundPart(E) \
    E(QString, caption) \
    E(double, size)
// clang-format on

class TBoundPart : public ReflectedObject {
    KIRN_JSON_MODEL(TBoundPart)
};

#define KIRN_MEMBERS_TBoundThing(E)                                                                                    \
    E(VALUE, QString, Name, Plain, (), ())                                                                             \
    E(VALUE, double, Width, Plain, (), ())                                                                             \
    E(VALUE, qint32, Count, Plain, (), ())                                                                             \
    E(VALUE, bool, Active, Plain, (), ())                                                                              \
    E(VALUE, Nullable<double>, Rate, Plain, (), ())                                                                    \
    E(VALUE, DateTime, Due, Plain, (), ())

class TBoundThing : public ReflectedObject {
    KIRN_CLASS(TBoundThing, ReflectedObject)
    KIRN_MEMBERS_TBoundThing(KIRN_DECLARE)

        public :
        // Public fields, as scripts reach them: "note" and "items".
        QString Fnote;
    JsonArray<TBoundPart> Fitems;
    // Set while a script frees the object: scripts must not.
    bool destroyed = false;

    double Area(double factor) const { return Width() * factor; }
    void Rename(const QString &name) { SetName(name); }
    QString Describe() const;
    qint32 AddPart(const QString &caption, double size);
    [[noreturn]] void Fail() const;
};

} // namespace kirn
