// The rows that the welcome and account screens build alike: the grey body under their headers,
// texts in the screens' type, the panels of the credentials form and its one-line edits. The
// new-file screen shares their body and texts.
#pragma once

#include <QMargins>

class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace kirn {

class Rectangle;
class TVeltrinEdit;

// The body below the headers on the frame grey, as the rest of the screen's column; the screen's
// rows go into the returned column, whose parent widget is `body`.
QVBoxLayout *AddAccountBody(QWidget *screen, QVBoxLayout *column, QMargins margins, int spacing, QWidget *&body);

// A word-wrapped text of that pixel size.
QLabel *AccountText(QWidget *parent, const QString &text, int pixelSize, bool bold = false);

// A panel of the form: pale grey with rounded corners, of that object name.
Rectangle *AccountPanel(QWidget *parent, const char *name);

// A one-line edit of the credentials form, of that object name.
TVeltrinEdit *AccountEdit(QWidget *parent, const char *name);

} // namespace kirn
