// The time stamps of areas and files that one pass over many items asks for, each taken once
// instead of once per item (every stamp reads and writes the object's history and configuration
// texts). A stamp taken again changes nothing but its time, save for one thing: an area's stage
// follows its file's last stage, which the file's first stamp may make. So the areas asked for
// before their file's first stamp are stamped once before it, the others once after it, and then
// the file once more.
#pragma once

#include <QList>
#include <QSet>

#include <functional>

namespace kirn {

class TIBF_Area;
class TIBF_File;

class DeferredTimeStamps {
public:
    // An area outside any file is no stamp: its stamp would do nothing.
    void AddArea(TIBF_Area *area);
    void AddFile(TIBF_File *file);

    // Takes the stamps in the order above, file by file as they were first asked for; then
    // nothing is left to take.
    void Apply(const std::function<void(TIBF_Area *)> &stampArea, const std::function<void(TIBF_File *)> &stampFile);

private:
    struct FileStamps {
        TIBF_File *file = nullptr;
        bool fileStamped = false;
        QList<TIBF_Area *> areasBefore;
        QList<TIBF_Area *> areasAfter;
        QSet<const TIBF_Area *> before;
        QSet<const TIBF_Area *> after;
    };
    FileStamps &stampsOf(TIBF_File *file);

    QList<FileStamps> m_files;
};

} // namespace kirn
