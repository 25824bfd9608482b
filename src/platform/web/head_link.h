// One link in the head of a composed page: a script or a style sheet, given by address or inline.
#pragma once

#include <QString>

namespace kirn::web {

struct HeadLink {
    enum Kind { Script, StyleSheet };
    Kind kind = Script;
    QString url; // empty: the content is put into the page
    QString content; // the inline text when there is no address
    QString charset;
    QString type;
    QString rel;
    bool defer = false;
    bool async = false;
};

} // namespace kirn::web
