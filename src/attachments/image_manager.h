// The platform's camera and photo-library services. This platform offers neither: the factory
// hands out empty references, and the screens take photos through the device camera instead.
#pragma once

#include <QImage>

#include <memory>

namespace kirn {

class IVeltrinCameraService {
public:
    virtual ~IVeltrinCameraService() = default;
    virtual void TakePhoto() = 0;
};

class IVeltrinTakenImageService {
public:
    virtual ~IVeltrinTakenImageService() = default;
    virtual QImage TakenImage() = 0;
};

class TImageManagerFactory {
public:
    static std::unique_ptr<IVeltrinCameraService> GetPhotoManger() { return nullptr; }
    static std::unique_ptr<IVeltrinTakenImageService> GetPhotoLibraryManger() { return nullptr; }
};

} // namespace kirn
