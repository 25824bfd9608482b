// libFuzzer target of the images that come from the server: any bytes, stored as a photo in the
// photo folder and as a program's logo in the logo folder, are read as the program reads them: the
// photo for showing (scaled down to the screen's size) and the logo for the report. Reading ends
// with a picture or none, never with a crash, and never with a picture larger than it asked for.
#include "attachments/photo_display.h"
#include "sync/logo_helper.h"
#include "sync/test_sync_device.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

void fail(const char *what)
{
    std::cerr << what << "\n";
    std::abort();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the image");
}

struct World {
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "server_images_fuzz";
        static char *argv[] = { name, nullptr };
        application = new QGuiApplication(argc, argv);
        // The logo index names one logo; the input becomes its file.
        QFile index(QDir(device.LogoPath()).filePath(QStringLiteral("associations.json")));
        if (!index.open(QIODevice::WriteOnly)
            || index.write(R"({"items":[{"utilityName":"Utility","logoFilename":"logo.png"}]})") < 0)
            fail("cannot write the logo index");
    }
    QGuiApplication *application = nullptr;
    kirn::TestSyncDevice device;
};

World &world()
{
    static World *made = new World;
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString photo = QDir(w.device.KirnDataPath()).filePath(QStringLiteral("photo.jpg"));
    write(photo, bytes);
    const QImage shown = kirn::LoadPhotoForDisplay(photo, 256);
    if (!shown.isNull() && (shown.width() > 256 || shown.height() > 256))
        fail("a photo shown larger than asked");

    write(QDir(w.device.LogoPath()).filePath(QStringLiteral("logo.png")), bytes);
    kirn::TLogoHelper logos(&w.device);
    logos.Initialize();
    const std::unique_ptr<QImage> logo = logos.GetLogoBitmap(QStringLiteral("Utility"));
    if (logo && logo->isNull())
        fail("a logo that is no picture");
    return 0;
}
