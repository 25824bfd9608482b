// The photo device screen: the live picture of the device camera with "Add Photo", which hands the
// picture to the application as its current photo and returns from the modal presentation; and
// the note-photo screen, a page for one photo with a caption field and "Close". Each frame makes
// its controller and registers it (PhotoDevice, NotePhoto).
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace kirn {

namespace camera {
class Camera;
}

class TControllerPartToolHeader;
class TPhotoView;
class TPresentationController;
class TToolHeader;
class TVOApplication;
class TVeltrinButton;

class TPhotoDevice;
class TNotePhoto;

class TControllerPhotoDevice : public TViewControllerBaseImpl {
public:
    TControllerPhotoDevice(TPhotoDevice &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerPhotoDevice() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return true; }

    camera::Camera &CameraComponent() const { return *m_camera; }
    void DoClose();

private:
    void GetImage();

    TPhotoDevice &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    std::unique_ptr<camera::Camera> m_camera;
};

class TPhotoDevice : public QWidget {
    Q_OBJECT
public:
    TPhotoDevice(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TPhotoDevice() override;

    TControllerPhotoDevice &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    TVeltrinButton *btnClose;
    TPhotoView *imgPhoto;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerPhotoDevice> m_controller;
};

class TControllerNotePhoto : public TViewControllerBaseImpl {
public:
    TControllerNotePhoto(TNotePhoto &view, TPresentationController &presentation);
    ~TControllerNotePhoto() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    bool CanLeaveView() override { return true; }

private:
    TNotePhoto &view;
    TPresentationController &m_presentation;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};

class TNotePhoto : public QWidget {
    Q_OBJECT
public:
    TNotePhoto(QWidget *parent, TPresentationController &presentation);
    ~TNotePhoto() override;

    TToolHeader *ToolHeader1;
    TVeltrinButton *btnClose;
    TPhotoView *imgPhoto;
    QLabel *lblAddACaption;
    QPlainTextEdit *memPhoto;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerNotePhoto> m_controller;
};

} // namespace kirn
