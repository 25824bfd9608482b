// The rows that the operating-schedule and tiered-cost screens build alike: the headers at the top
// of a screen, the form of a screen that creates a record, a caption above an edit, the body of a
// view/edit screen and the back button of its navigation header.
#pragma once

#include <functional>

class QLineEdit;
class QString;
class QVBoxLayout;
class QWidget;

namespace kirn {

class TContentHeader;
class TNavigationHeader;
class TSidebar;
class TToolHeader;

// The tool header, and the navigation header of a screen inside a file, as the next row of the
// screen's column.
TToolHeader *AddToolHeaderRow(QWidget *screen, QVBoxLayout *column);
TNavigationHeader *AddNavigationHeaderRow(QWidget *screen, QVBoxLayout *column);

// The form of a screen that creates a record, as the rest of the screen's column: its caption in
// large type; the caller adds the rows and the footer.
QVBoxLayout *AddCreateForm(QWidget *screen, QVBoxLayout *column, const QString &caption);

// A caption in the form's label type above the edit, which takes the form's text type.
QLineEdit *AddLabelledEdit(QWidget *screen, QVBoxLayout *form, const QString &caption, QLineEdit *edit);

// A one-line text edit of that object name.
QLineEdit *NewTextEdit(QWidget *parent, const QString &name);

// The body of a view/edit screen, as the rest of the screen's column: the sidebar on the left, on
// the right the content header above the form. A negative spacing leaves the style's between the
// content header and the form. The caller adds the form's rows and then its closing stretch.
struct EditScreenBody {
    TSidebar *sidebar;
    TContentHeader *contentHeader;
    QVBoxLayout *form;
};
EditScreenBody AddEditScreenBody(QWidget *screen, QVBoxLayout *column, int contentSpacing);

// The navigation header's back button in the program's green; a tap calls back, guarded under
// that name.
void ConnectBackButton(TNavigationHeader *header, const QString &place, std::function<void()> back);

} // namespace kirn
