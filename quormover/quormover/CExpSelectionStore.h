// The user's last choice of objects to install and to remove, eight lists each, kept in
// "QuorMover.bin" in the user's application-data folder.
#pragma once
#include <quormover/CArrayPtrsEx.h>
#include <quormover/CommonExpObject.h>

#include <array>
#include <string>

class CExpSelectionStore
{
public:
    static constexpr int ListCount = 8;
    enum Group { Install, Remove };

    const std::string& GetFilePath();
    // Appends what the file holds; a missing or damaged file ends the load quietly, the
    // lists read before the damage kept.
    void Load();
    // Writes all sixteen lists, whole or not at all; a failure changes nothing and shows
    // nothing.
    void Save();

    // The caller's list (passed empty) takes the stored items; the stored list is left
    // empty. An index outside 0 to 7 does nothing.
    void TakeList(Group group, int index, CArrayPtrsEx<CommonExpObject>& list);
    // The stored list's items are deleted and the caller's move in.
    void PutList(Group group, int index, CArrayPtrsEx<CommonExpObject>& list);

    CArrayPtrsEx<CommonExpObject>& List(Group group, int index);

    // The file image of the lists; reading raises CArchiveException for a damaged image.
    std::vector<std::uint8_t> StoreImage() const;
    void LoadImage(const std::vector<std::uint8_t>& image);

private:
    std::array<CArrayPtrsEx<CommonExpObject>, ListCount> m_install;
    std::array<CArrayPtrsEx<CommonExpObject>, ListCount> m_remove;
    std::string m_filePath;
};
