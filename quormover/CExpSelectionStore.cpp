// The saved selections file: sixteen blocks, each the byte-array image of one key list.
#include "quormover/CExpSelectionStore.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <waypoint/FolderPaths.h>

#include <exception>
#include <fstream>
#include <iterator>

const std::string& CExpSelectionStore::GetFilePath()
{
    if (m_filePath.empty()) {
        std::string folder;
        if (!GetUserAppDataFolderPath(folder))
            folder.clear();
        m_filePath = folder + "QuorMover.bin";
    }
    return m_filePath;
}

CArrayPtrsEx<CommonExpObject>& CExpSelectionStore::List(Group group, int index)
{
    return group == Install ? m_install.at(static_cast<std::size_t>(index))
                            : m_remove.at(static_cast<std::size_t>(index));
}

std::vector<std::uint8_t> CExpSelectionStore::StoreImage() const
{
    archive::Writer outer;
    for (const auto* lists : {&m_install, &m_remove}) {
        for (const auto& list : *lists) {
            archive::Writer inner;
            inner.WriteUInt32(static_cast<std::uint32_t>(list.GetSize()));
            for (const auto& key : list)
                key->Store(inner);
            outer.WriteCount(inner.Bytes().size());
            outer.WriteBytes(inner.Bytes());
        }
    }
    return outer.TakeBytes();
}

void CExpSelectionStore::LoadImage(const std::vector<std::uint8_t>& image)
{
    archive::Reader outer(image);
    for (auto* lists : {&m_install, &m_remove}) {
        for (auto& list : *lists) {
            const std::uint32_t size = outer.ReadCount();
            const std::vector<std::uint8_t> body = outer.ReadBytes(size);
            archive::Reader inner(body);
            const std::uint32_t count = inner.ReadUInt32();
            // An item is at least its type code and three empty texts.
            inner.ExpectElements(count, 7);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto key = std::make_unique<CommonExpObject>();
                key->Load(inner);
                list.Add(std::move(key));
            }
        }
    }
}

void CExpSelectionStore::Load()
{
    const std::string& path = GetFilePath();
    if (!IsFileExist(path.c_str()))
        return;
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file)
        return;
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    try {
        LoadImage(image);
    } catch (const std::exception&) {
        // What was read before the damage stays.
    }
}

void CExpSelectionStore::Save()
{
    try {
        const std::vector<std::uint8_t> image = StoreImage();
        (void)folders::WriteWholeFile(
            folders::ToOsPath(GetFilePath()),
            std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    } catch (const std::exception&) {
        // A failed save keeps the earlier file.
    }
}

void CExpSelectionStore::TakeList(Group group, int index, CArrayPtrsEx<CommonExpObject>& list)
{
    if (index < 0 || index >= ListCount)
        return;
    for (auto& key : List(group, index).TakeAll())
        list.Add(std::move(key));
}

void CExpSelectionStore::PutList(Group group, int index, CArrayPtrsEx<CommonExpObject>& list)
{
    if (index < 0 || index >= ListCount)
        return;
    CArrayPtrsEx<CommonExpObject>& stored = List(group, index);
    stored.DeleteAll();
    for (auto& key : list.TakeAll())
        stored.Add(std::move(key));
}
