// The search header of list screens: a search box with a clear button, a search icon and counts.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;
class TVeltrinButton;
class TVeltrinEdit;
class TVeltrinImageButton;

class TSearchHeader : public QWidget {
    Q_OBJECT
public:
    explicit TSearchHeader(QWidget *parent = nullptr);

    QWidget *Layout1;
    TVeltrinEdit *edtSearch;
    Rectangle *Rectangle1;
    TVeltrinButton *btnClear;
    Rectangle *Rectangle2;
    TVeltrinImageButton *btnSearchIcon;
    QCheckBox *chbAdditional;
    QLabel *lblCount;
    QLabel *lblAdditionalCount;

    void edtSearchChange();
    void btnClearClick();

signals:
    // The search text changed (typed or cleared); the sender is the search box.
    void OnChange(QObject *sender);
};

} // namespace kirn
