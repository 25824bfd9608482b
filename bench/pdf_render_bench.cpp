// A letter page of a form shown by the PDF dialog's page view: at the fit zoom of a letter-sized
// view (96 pixels per inch), from the document in memory to the rendered picture, and again after a
// field was filled (two lines of text added, the field hidden, the page reloaded); against the
// baseline of poppler rendering the same page from a document it has already loaded. The budgets
// are 150 ms for the first and 300 ms after a commit.
#include "fixtures/pdf_fixtures.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_page_view.h"

#include <poppler-qt6.h>

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kirn;

constexpr double kZoom = 1.0;
constexpr double kPixelsPerInch = 96;

void BM_BaselinePopplerRenderOfALoadedPage(benchmark::State &state)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(testpdf::MakeFormPdf());
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(page->renderToImage(kZoom * kPixelsPerInch, kZoom * kPixelsPerInch));
}
BENCHMARK(BM_BaselinePopplerRenderOfALoadedPage)->Unit(benchmark::kMillisecond);

void BM_PageViewAtFitZoom(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<pdf::PdfDocument> document = pdf::PdfDocument::FromBytes(testpdf::MakeFormPdf(), error);
    pdf::PdfPageView view;
    for (auto _ : state) {
        view.SetDocument(document.get());
        view.SetZoom(kZoom, kPixelsPerInch);
        benchmark::DoNotOptimize(view.RenderedPage());
    }
}
BENCHMARK(BM_PageViewAtFitZoom)->Unit(benchmark::kMillisecond);

void BM_PageViewAfterAFieldIsFilled(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<pdf::PdfDocument> document = pdf::PdfDocument::FromBytes(testpdf::MakeFormPdf(), error);
    pdf::PdfPageView view;
    view.SetDocument(document.get());
    view.SetZoom(kZoom, kPixelsPerInch);
    int line = 0;
    for (auto _ : state) {
        document->AddText(0, QStringLiteral("Line %1").arg(++line), QString(), 10, 72, 690);
        document->AddText(0, QStringLiteral("Second"), QString(), 10, 72, 680);
        pdf::PdfAnnotation field = document->Annotations(0)[0];
        field.flags |= pdf::PdfAnnotation::kNoView;
        document->SetAnnotation(0, 0, field);
        view.ReloadPage();
        benchmark::DoNotOptimize(view.RenderedPage());
    }
}
BENCHMARK(BM_PageViewAfterAFieldIsFilled)->Unit(benchmark::kMillisecond)->Iterations(50);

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
