// What the model needs of the application object. The model does not depend on the application:
// the application installs its link at start; until then a harmless default answers (no
// synchronisation running, nothing to mark, no user, no current file).
#pragma once

#include <QString>

namespace kirn {

class TIBF_File;

class ApplicationLink {
public:
    virtual ~ApplicationLink() = default;

    // A synchronisation run is under way (read from its worker thread too).
    virtual bool isSynchronizing() const { return false; }
    // Marks the file being worked on as modified on this device.
    virtual void MarkCurrentFileAsChanged() { }
    // Set while the object-graph reader fills entities from JSON on the calling thread; the
    // application makes no change marks on that thread meanwhile.
    virtual void SetDeserializing(bool) { }
    virtual QString GetUserID() const { return QString(); }
    virtual QString GetUserFullname() const { return QString(); }
    // The file being worked on; none when no file is open.
    virtual TIBF_File *CurrentFile() const { return nullptr; }
};

// The installed link, or the default one. Installing none restores the default; the caller keeps
// ownership and keeps the link alive while it is installed.
ApplicationLink &GApplicationLink();
void InstallApplicationLink(ApplicationLink *link);

} // namespace kirn
