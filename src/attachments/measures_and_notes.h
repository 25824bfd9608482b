// The notes summary screen's frame: the navigation bar, the search header with the count, the list
// of notes and the label for an empty list. The frame makes its controller and registers it with
// the presentation controller under MeasuresAndNotes.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kirn {

class TControllerNotesSummary;
class TNavigationHeader;
class TPresentationController;
class TSearchHeader;
class TVOApplication;
class TVOListView;

class TMeasuresAndNotes : public QWidget {
    Q_OBJECT
public:
    TMeasuresAndNotes(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TMeasuresAndNotes() override;

    TControllerNotesSummary &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    TSearchHeader *SearchHeader1;
    TVOListView *VOListView1;
    QLabel *lblNoSchedules;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<TControllerNotesSummary> m_controller;
};

} // namespace kirn
