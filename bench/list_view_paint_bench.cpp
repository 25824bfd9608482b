// Painting one frame of a 10,000-row list while it scrolls, against the baseline of a QListView
// with a plain delegate of the same row height over the same texts, both drawn into an image of
// the same size in the same process.
#include "components/list_view.h"
#include "components/list_view_item.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kRowHeight = 44;
// Each frame moves on by a little less than a row, as a fling does.
constexpr int kStep = 37;

QString RowText(int i)
{
    return QStringLiteral("Fixture %1 in area %2").arg(i).arg(i / 50);
}

class PlainDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(kWidth, kRowHeight);
    }
};

void BM_BaselineQListViewFrame(benchmark::State &state)
{
    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << RowText(i);
    QStringListModel model(texts);
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new PlainDelegate(&view));
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(kWidth, kHeight);
    view.show();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + kStep) % std::max(1, bar->maximum());
        bar->setValue(position);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineQListViewFrame);

void BM_ListViewFrame(benchmark::State &state)
{
    kirn::TVOListView view(nullptr, kirn::ListPlatformProfile::NoTouch());
    view.resize(kWidth, kHeight);
    view.BeginUpdate();
    for (int i = 0; i < kRows; ++i)
        view.Items().Add()->SetText(RowText(i));
    view.EndUpdate();
    view.show();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        view.PaintTo(painter, 1);
    }
    int position = 0;
    const int maximum = kRows * kRowHeight - kHeight;
    for (auto _ : state) {
        position = (position + kStep) % maximum;
        view.SetScrollViewPos(position);
        QPainter painter(&image);
        view.PaintTo(painter, 1);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewFrame);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
