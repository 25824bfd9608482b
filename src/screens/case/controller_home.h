// The home screen: every file kept on the device ("Projects"), earliest site assessment first, with
// a text filter over company, street, city and zip; per row the case dashboard, a map search for
// the client's address and the deletion of the file. The side bar leads to the account and
// synchronisation screens and shows the last synchronisation and how many files are marked done.
// It is the root of the back stack. Row values are computed once per entry; typing only rebuilds
// the rows.
#pragma once

#include "app/item_lookup.h"
#include "app/view_controller_base_impl.h"

#include <QHash>
#include <QString>
#include <QTimer>

#include <memory>

namespace kirn {

class TControllerPartToolHeaderSimple;
class THome;
class TIBF_File;
class TPresentationController;
class TVOApplication;
class TVOCustomListView;
class TVOListItemSimpleControl;
class TVOListViewItem;

class TControllerHome : public TViewControllerBaseImpl {
public:
    TControllerHome(THome &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerHome() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }
    bool CanGoBackView() override { return false; }
    void BackFromModalView(const std::any &returnValue) override;

    // The files in display order, narrowed by the filter.
    QList<TIBF_File *> ShownFiles() const;
    // The metrics text of a row.
    static QString GetFileMetricString(TIBF_File *file);

private:
    // What a row shows of its file, worked out once per entry.
    struct RowValues {
        QString company;
        QString det1;
        QString det2;
        QString metrics;
        QString statusText;
        quint32 statusColor = 0;
        QString kindText;
    };

    void DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void DoChange();
    void DoClearClick();
    void DoAccount();
    void DoSynchronize();
    QString DoItemLookupObjectToString(const TIBF_File *file);
    void DoDelayTimer();
    void DoDelayTimerLeave();
    void DoDelayDeleteTimer();
    void DoDelayGeoCodeTimer();

    void IntializeLookupList();
    void FillListView();
    void UpdateFilesCount();
    RowValues ValuesOf(TIBF_File *file) const;

    THome &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    TItemLookup<TIBF_File> itemLookup;
    QHash<const TIBF_File *, RowValues> m_rowValues;
    // The timers are children of the screen, which owns this controller and so outlives them: what a
    // screen still has to do is found among its window's children.
    QTimer delayTimer;
    QTimer delayTimerLeave;
    QTimer delayDeleteTimer;
    QTimer delayGeoCodeTimer;
};

} // namespace kirn
