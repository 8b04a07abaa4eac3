/*
 * Opens an archive for the list unless one with the same file name is held.
 */
#include "render/ResourceList.h"

void TResourceList::AddFolder(const std::string& fileName) {
    for (const auto& folder : Folders)
        if (folder->FileName == fileName) return;
    Folders.push_back(std::make_unique<TFileFolder>(fileName));
}
