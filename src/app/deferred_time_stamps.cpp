/*
 * Collects requests for stamps in one entry per file, then plays them back through two callbacks.
 * The order of calls matters: once AddFile has marked a file, AddArea puts its areas in the second
 * list instead of the first. Only pointers are kept, so the objects must live until Apply.
 */
#include "app/deferred_time_stamps.h"

#include "model/ibf_area.h"

namespace kirn {

DeferredTimeStamps::FileStamps &DeferredTimeStamps::stampsOf(TIBF_File *file)
{
    for (FileStamps &stamps : m_files)
        if (stamps.file == file)
            return stamps;
    m_files.append(FileStamps {});
    m_files.last().file = file;
    return m_files.last();
}

void DeferredTimeStamps::AddArea(TIBF_Area *area)
{
    TIBF_File *file = area ? area->_File() : nullptr;
    if (!file)
        return;
    FileStamps &stamps = stampsOf(file);
    QList<TIBF_Area *> &areas = stamps.fileStamped ? stamps.areasAfter : stamps.areasBefore;
    QSet<const TIBF_Area *> &seen = stamps.fileStamped ? stamps.after : stamps.before;
    // Each list has its own set, so an area asked for both before and after its file's stamp is
    // stamped twice: area, file, area, file.
    if (!seen.contains(area)) {
        seen.insert(area);
        areas.append(area);
    }
}

void DeferredTimeStamps::AddFile(TIBF_File *file)
{
    if (file)
        stampsOf(file).fileStamped = true;
}

void DeferredTimeStamps::Apply(
    const std::function<void(TIBF_Area *)> &stampArea, const std::function<void(TIBF_File *)> &stampFile)
{
    // Emptied before the callbacks run, so a stamp they request waits for the next Apply.
    const QList<FileStamps> files = std::exchange(m_files, {});
    for (const FileStamps &stamps : files) {
        for (TIBF_Area *area : stamps.areasBefore)
            stampArea(area);
        if (!stamps.fileStamped)
            continue;
        stampFile(stamps.file);
        if (stamps.areasAfter.isEmpty())
            continue;
        for (TIBF_Area *area : stamps.areasAfter)
            stampArea(area);
        stampFile(stamps.file);
    }
}

} // namespace kirn
