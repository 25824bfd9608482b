// The editor of hours per year: the file's named operating schedules, headed by "Manual Entry",
// above an edit for the hours. Choosing a schedule writes its hours; typing hours selects the
// schedule with exactly those hours, else "Manual Entry".
#pragma once

#include <QWidget>

class QComboBox;

namespace kirn {

class TVeltrinEdit;

class TOperatingScheduleEditor : public QWidget {
    Q_OBJECT
public:
    // Combo box 28, its bottom margin 10, edit 28.
    static constexpr int kHeight = 66;

    explicit TOperatingScheduleEditor(QWidget *parent = nullptr);

    QComboBox *comboBox;
    TVeltrinEdit *numberEdit;
};

} // namespace kirn
