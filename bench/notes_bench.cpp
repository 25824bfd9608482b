// The notes summary with 2,000 notes: one search keystroke (typed or deleted) from the search box to
// the repainted list, against the baseline of the same filter on the lookup alone; a keystroke must
// stay within a 16 ms frame. And a photo of about 50 MB shown as the photo dialogs show it (decoded
// scaled down to the display size) against the baseline of decoding it at full size; it must open
// within 1 s.
#include "app/controls/search_header.h"
#include "app/controls/veltrin_edit.h"
#include "app/item_lookup.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "attachments/measures_and_notes.h"
#include "attachments/photo_display.h"
#include "components/list_view.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "model/json/area_item_note_helper.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kNotes = 2000;

// The two words come from the number's lowest two base-8 digits, so note 8 is "boiler roof note 8"
// and note 10 is "window roof note 10". Of the 2,000 texts, 32 contain "boiler r": those whose
// number leaves 8 when divided by 64.
QString noteText(int number)
{
    static const char *words[] = { "boiler", "roof", "window", "meter", "attic", "lamp", "door", "pump" };
    return QStringLiteral("%1 %2 note %3")
        .arg(QLatin1String(words[number % 8]), QLatin1String(words[(number / 8) % 8]))
        .arg(number);
}

void BM_BaselineLookupFilter(benchmark::State &state)
{
    std::vector<QString> texts;
    for (int i = 0; i < kNotes; ++i)
        texts.push_back(noteText(i));
    // The pointers are taken in a second loop, once the vector is complete. Taken while it still
    // grew, they would dangle after a reallocation. The vector must also outlive the lookup's use
    // of them.
    QList<QString *> objects;
    for (QString &text : texts)
        objects.append(&text);
    TItemLookup<QString> lookup;
    lookup.SetOnItemLookupObjectToString([](const QString *text) { return *text; });
    lookup.SetItems(objects, false);
    // Switching between the longer and the shorter text gives the filter a different input in
    // every round, as typing and deleting one letter does.
    bool typed = true;
    for (auto _ : state) {
        lookup.Filter(typed ? QStringLiteral("boiler r") : QStringLiteral("boiler "));
        benchmark::DoNotOptimize(lookup.GetFilterCount());
        typed = !typed;
    }
}
BENCHMARK(BM_BaselineLookupFilter)->Unit(benchmark::kMicrosecond);

void BM_SummarySearchKeystroke(benchmark::State &state)
{
    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition(app);
    TIBF_File *file = cases.newFile();
    // The notes are gathered in the helper first and go to the file as one JSON text, before the
    // file becomes the current one and is saved.
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    for (int i = 0; i < kNotes; ++i)
        helper.AddTextNote(QString(), noteText(i));
    file->SetFileNotes(helper.ToJson());
    app.SetCurrentFile(file);
    app.SaveAnchor();
    app.currentNoteTarget = TNoteTarget::AllInFileTarget;

    TPresentationController &presentation = app.PresentationController();
    // A bare controller stands for Home, so that the benchmark can enter the notes screen from
    // another view and leave it again without building the real home screen.
    TViewControllerBaseImpl home;
    presentation.RegisterViewController(TViewEnum::Home, &home);
    QWidget host;
    auto *frame
        = static_cast<TMeasuresAndNotes *>(ScreenFrameMakers().at(TViewEnum::MeasuresAndNotes)(&host, presentation));
    host.resize(768, 1024);
    frame->resize(768, 1024);
    presentation.InitializeControllers();
    host.show();
    presentation.PresentView(TViewEnum::Home);
    presentation.PresentView(TViewEnum::MeasuresAndNotes);
    // The box starts with the shorter text, so the first timed text, "boiler r", is already a
    // change.
    frame->SearchHeader1->edtSearch->setText(QStringLiteral("boiler "));
    bool typed = true;
    for (auto _ : state) {
        frame->SearchHeader1->edtSearch->setText(typed ? QStringLiteral("boiler r") : QStringLiteral("boiler "));
        // repaint() paints at once, where update() would only queue the painting for the event
        // loop and leave it out of the measured time.
        frame->VOListView1->repaint();
        typed = !typed;
    }
    // Read after the last keystroke, so the number belongs to whichever of the two texts came
    // last.
    state.counters["rows"] = frame->VOListView1->ItemCount();
    presentation.PresentView(TViewEnum::Home);
    ClearScreenFrames();
}
BENCHMARK(BM_SummarySearchKeystroke)->Unit(benchmark::kMicrosecond);

// A JPEG of noise at full quality, about 50 MB, made once.
const QString &largePhoto()
{
    // The folder is declared before the path, whose initializer writes into it. Both are static,
    // so the two photo benchmarks share one file, and the folder is removed with its contents at
    // the program's end.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("LARGE.jpg"));
        QImage image(5600, 4200, QImage::Format_RGB32);
        // The fixed seed gives the same picture in each run. Noise hardly compresses, which is how
        // 5600 x 4200 pixels reach the wanted file size.
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores a pixel in 32 bits, so a scan line can be written as an array of
            // quint32. The top byte is set to FF and the random bits fill the other three.
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        image.save(file, "JPG", 100);
        return file;
    }();
    return path;
}

void BM_BaselineFullSizeDecode(benchmark::State &state)
{
    // The first call makes the photo, so it stands before the loop and stays out of the time.
    const QString &path = largePhoto();
    for (auto _ : state) {
        // A reader moves through its file as it reads, so each round opens a new one.
        QImageReader reader(path);
        benchmark::DoNotOptimize(reader.read().constBits());
    }
    state.counters["megabytes"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_BaselineFullSizeDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhotoShownScaledDown(benchmark::State &state)
{
    const QString &path = largePhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPhotoForDisplay(path).constBits());
    state.counters["megabytes"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_PhotoShownScaledDown)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The platform has to be set before QApplication is constructed, since that is when Qt loads
    // the platform plugin. A value already in the environment is kept, so the benchmarks can also
    // be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
