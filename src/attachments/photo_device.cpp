/*
 * Builds two photo screens and their controllers. On the device screen the camera signals a frame,
 * the controller copies it into the photo view, and "Add Photo" stores the shown picture in the
 * application before going back. The camera runs from AfterEnterView until the screen is left, the
 * button is pressed or the application loses its active state. The note-photo screen has no
 * camera; its controller sets up the tool header and the way back. Both controllers create their
 * header part in PrepareView, which therefore has to come before BeforeEnterView.
 */
#include "attachments/photo_device.h"

#include "app/controls/controller_part_tool_header.h"
#include "app/controls/palette.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "attachments/photo_display.h"
#include "helpers/version_strings.h"
#include "platform/camera/camera.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

TVeltrinButton *outlinedButton(QWidget *parent, const QString &text, QSize size)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QStringLiteral("btnClose"));
    button->setText(text);
    button->SetTextColor(kDarkGreen);
    button->SetBackgroundColor(kDarkGreen);
    // Text and background are given the same dark green, so the fill is switched off to keep the
    // caption from being drawn on its own colour.
    button->SetShowFill(false);
    button->setFixedSize(size);
    return button;
}

// Centres the child between two equal stretches. The row layout makes the child a child of the new
// container, whatever parent it was created with.
QWidget *centred(QWidget *parent, QWidget *child)
{
    auto *layout2 = new QWidget(parent);
    layout2->setObjectName(QStringLiteral("Layout2"));
    auto *row = new QHBoxLayout(layout2);
    row->addStretch(1);
    row->addWidget(child);
    row->addStretch(1);
    return layout2;
}

QLabel *buildLabel(QWidget *parent)
{
    auto *label = new QLabel(GetBuildString(), parent);
    label->setObjectName(QStringLiteral("lblBuildNumber"));
    label->setAlignment(Qt::AlignRight);
    label->setContentsMargins(0, 0, 10, 6);
    return label;
}

} // namespace

// ---- photo device ----------------------------------------------------------------------------------

TPhotoDevice::TPhotoDevice(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PhotoDevice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolHeader1 = new TToolHeader(this);
    layout->addWidget(ToolHeader1);
    btnClose = outlinedButton(this, QStringLiteral("Add Photo"), QSize(140, 50));
    QFont font = btnClose->font();
    font.setPointSize(16);
    btnClose->setFont(font);
    layout->addWidget(centred(this, btnClose));
    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    auto *picture = new QVBoxLayout;
    picture->setContentsMargins(10, 10, 10, 10);
    picture->addWidget(imgPhoto);
    // The stretch of 1 gives the picture the height left over by the header, button and build
    // number. The outer layout takes ownership of the inner one.
    layout->addLayout(picture, 1);
    lblBuildNumber = buildLabel(this);
    layout->addWidget(lblBuildNumber);
    // The controller keeps a reference to this frame and works through its widget pointers, so it
    // is made after them.
    m_controller = std::make_unique<TControllerPhotoDevice>(*this, presentation, application);
}

// The unique_ptr needs the complete controller type here. The controller, and the camera it owns,
// go before QWidget deletes the child widgets, so the view is still there while the camera stops.
TPhotoDevice::~TPhotoDevice() = default;

// Creates the camera without starting it; that waits for AfterEnterView.
TControllerPhotoDevice::TControllerPhotoDevice(
    TPhotoDevice &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
    , m_camera(camera::CreateCamera())
{
    presentation.RegisterViewController(TViewEnum::PhotoDevice, this);
}

TControllerPhotoDevice::~TControllerPhotoDevice()
{
    m_camera->Stop();
}

// Meant to run once per controller: a second call would connect the lambdas again, and one click
// would then run DoClose twice.
void TControllerPhotoDevice::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    QObject::connect(view.btnClose, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerPhotoDevice.DoClose"), [this] { DoClose(); }); });
    // The camera stops when the program leaves the foreground and stays off until entered again.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &view, [this](Qt::ApplicationState state) {
        // Covers the inactive state as well as hidden and suspended, so losing the focus is enough
        // to stop the camera.
        if (state != Qt::ApplicationActive)
            GuardedCall(QStringLiteral("TControllerPhotoDevice.AppEvent"), [this] { m_camera->Stop(); });
    });
    // The signal is used as a notice; GetImage then fetches the picture from the camera itself.
    QObject::connect(m_camera.get(), &camera::Camera::NewFrame, &view,
        [this] { GuardedCall(QStringLiteral("TControllerPhotoDevice.GetImage"), [this] { GetImage(); }); });
}

void TControllerPhotoDevice::BeforeEnterView()
{
    cpToolHeader->Initialize();
}

void TControllerPhotoDevice::AfterEnterView()
{
    m_camera->Start(0);
}

void TControllerPhotoDevice::BeforeLeaveView()
{
    // Stopped before clearing, so that a further frame does not fill the view again.
    m_camera->Stop();
    view.imgPhoto->Clear();
}

void TControllerPhotoDevice::GetImage()
{
    view.imgPhoto->SetPicture(m_camera->CurrentFrame());
}

void TControllerPhotoDevice::DoClose()
{
    // The order matters. Stopping first keeps the picture the user chose from being replaced by a
    // newer frame, and the picture is taken before going back because BeforeLeaveView clears the
    // view.
    m_camera->Stop();
    // copy() gives the application pixels of its own, independent of what the view shows later.
    m_application.currentPhoto = view.imgPhoto->Picture().copy();
    m_presentation.BackFromModalView();
}

// ---- note photo ------------------------------------------------------------------------------------

TNotePhoto::TNotePhoto(QWidget *parent, TPresentationController &presentation)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NotePhoto"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolHeader1 = new TToolHeader(this);
    layout->addWidget(ToolHeader1);
    btnClose = outlinedButton(this, QStringLiteral("Close"), QSize(227, 30));
    layout->addWidget(centred(this, btnClose));
    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    auto *picture = new QVBoxLayout;
    picture->setContentsMargins(20, 0, 20, 0);
    picture->addWidget(imgPhoto);
    layout->addLayout(picture, 1);

    auto *bottom = new QWidget(this);
    // The caption area keeps a height of 240 while the picture above takes the changes in window
    // size; inside it the text field gets what the two labels leave.
    bottom->setFixedHeight(240);
    auto *bottomLayout = new QVBoxLayout(bottom);
    lblAddACaption = new QLabel(QStringLiteral("Add a caption to this photo (optional)."), bottom);
    lblAddACaption->setObjectName(QStringLiteral("lblAddACaption"));
    bottomLayout->addWidget(lblAddACaption);
    memPhoto = new QPlainTextEdit(bottom);
    memPhoto->setObjectName(QStringLiteral("memPhoto"));
    bottomLayout->addWidget(memPhoto, 1);
    lblBuildNumber = buildLabel(bottom);
    bottomLayout->addWidget(lblBuildNumber);
    layout->addWidget(bottom);
    m_controller = std::make_unique<TControllerNotePhoto>(*this, presentation);
}

TNotePhoto::~TNotePhoto() = default;

// Registers itself under NotePhoto; the frame remains the owner, so the presentation controller
// gets a plain pointer.
TControllerNotePhoto::TControllerNotePhoto(TNotePhoto &frame, TPresentationController &presentation)
    : view(frame)
    , m_presentation(presentation)
{
    presentation.RegisterViewController(TViewEnum::NotePhoto, this);
}

TControllerNotePhoto::~TControllerNotePhoto() = default;

void TControllerNotePhoto::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    // The frame is the context object of the connection, so Qt drops the connection when the frame
    // is destroyed.
    QObject::connect(view.btnClose, &QAbstractButton::clicked, &view, [this] {
        GuardedCall(QStringLiteral("TControllerNotePhoto.DoClose"),
            [this] { m_presentation.BackWithWaitMessage(CWaitMessage); });
    });
}

void TControllerNotePhoto::BeforeEnterView()
{
    // Uses the header part made in PrepareView; without that call the pointer would still be null.
    cpToolHeader->Initialize();
}

} // namespace kirn
