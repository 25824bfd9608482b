/*
 * Carries the selection over as keys, since the objects themselves are freed. Construct it before
 * the object manager is replaced and call FindAgain afterwards.
 */
#include "app/current_selection.h"

#include "app/vo_application.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/local_database.h"

namespace kirn {

// A key stays null when nothing is current, and FindAgain then looks nothing up.
CurrentSelection::CurrentSelection()
{
    if (GApplication == nullptr)
        return;
    if (TIBF_File *file = GApplication->CurrentFile())
        m_fileID = file->ID();
    if (TIBF_Program *program = GApplication->CurrentProgram())
        m_programID = program->ID();
}

void CurrentSelection::FindAgain() const
{
    if (GApplication == nullptr)
        return;
    GApplication->currentArea = nullptr;
    GApplication->currentAreaItem = nullptr;
    GApplication->currentOperatingSchedule = nullptr;
    GApplication->currentUtility = nullptr;
    GApplication->currentControlAreaItem = nullptr;
    GApplication->currentTieredCost = nullptr;
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    TIBF_File *file = m_fileID.isNull() ? nullptr : manager->Find<TIBF_File>(m_fileID);
    // The program pointer is stale too: forget it before the file brings its own.
    GApplication->SetCurrentProgram(nullptr);
    GApplication->SetCurrentFile(file);
    // The remembered program is only a fallback for when setting the file brought none.
    if (GApplication->CurrentProgram() == nullptr)
        GApplication->SetCurrentProgram(m_programID.isNull() ? nullptr : manager->Find<TIBF_Program>(m_programID));
}

} // namespace kirn
