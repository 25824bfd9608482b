// The fingerprint of a business object's content: MD5 over the texts of its hashable values, as
// 32 upper-case hexadecimal digits. Items are grouped, and notes and photos keyed, by it, and it
// travels to the server, so its input must stay byte for byte what it is. An area item hashes
// only the columns its class mapping names (less those excluded), its class identifier and its
// name; an area has no hash.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn {

class PropertyInfo;
class TBOBaseObject;

// Empty text for an area; the digest of empty input for an area item without a valid mapping.
QString GetObjectHash(const TBOBaseObject &object);

// The bytes the digest is computed over: the value texts one after the other without separator,
// one byte per UTF-16 code unit ("?" for every code unit above 127).
QByteArray GetObjectHashInput(const TBOBaseObject &object);

// Whether the property's value is part of the hash: a writable text, 32-bit integer, double,
// Boolean, date-time or enumeration, or a nullable text, integer, double or Boolean, without the
// mark that excludes it. A mapped column must also not be excluded by its mapping.
bool TakesPartInObjectHash(const PropertyInfo &property);

} // namespace kirn
