// The items of the project tree's nodes: a caption and images, and for most of them the
// pack item whose section of the project file they edit. The tree itself is the package
// builder program's; this holds what its nodes keep and the project's files on disk.
#pragma once
#include "quorbundler/PackItems.h"

#include <compactor/TErrState.h>

#include <array>
#include <cstdint>
#include <string>

class TProjectItem
{
public:
    TProjectItem(std::string caption, int image) : m_strCaption(std::move(caption)), m_nImage(image) {}
    virtual ~TProjectItem() = default;
    virtual std::string GetCaption() const { return m_strCaption; }
    virtual int GetImage() const { return m_nImage; }
    virtual int GetSelectedImage() const { return m_nImage; }
    IPackItem* GetPackItem() { return dynamic_cast<IPackItem*>(this); }

protected:
    std::string m_strCaption;
    int m_nImage = 0;
};

// The project itself: label, version and comment in "SectionProject".
class TProjectItemRoot : public TProjectItem, public TPackRoot
{
public:
    static constexpr std::int32_t CurrentVersion = 1;
    TProjectItemRoot() : TProjectItem({}, 0) {}
    // "Проект "<the project folder's name>"".
    std::string GetCaption() const override;
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;

    std::int32_t m_nVersion = CurrentVersion;
    std::string m_strComment;
};

class TProjectItemEmptyTree : public TProjectItem
{
public:
    TProjectItemEmptyTree();
};

template <class Pack>
class TProjectPackItem : public TProjectItem, public Pack
{
public:
    TProjectPackItem(std::string caption, int image) : TProjectItem(std::move(caption), image) {}
};

class TProjectItemHeader : public TProjectPackItem<TPackHeader>
{ public: TProjectItemHeader(); };
class TProjectItemOptions : public TProjectPackItem<TPackOptions>
{ public: TProjectItemOptions(); };
class TProjectItemMaster : public TProjectPackItem<TPackMaster>
{ public: TProjectItemMaster(); };
class TProjectItemMasterBegin : public TProjectPackItem<TPackMasterBegin>
{ public: TProjectItemMasterBegin(); };
class TProjectItemMasterLicense : public TProjectPackItem<TPackMasterLicense>
{ public: TProjectItemMasterLicense(); };
class TProjectItemMasterLogin : public TProjectPackItem<TPackMasterLogin>
{ public: TProjectItemMasterLogin(); };
class TProjectItemMasterDatabase : public TProjectPackItem<TPackMasterDatabase>
{ public: TProjectItemMasterDatabase(); };
class TProjectItemMasterFinish : public TProjectPackItem<TPackMasterFinish>
{ public: TProjectItemMasterFinish(); };

// The scenario: its variables, its text in "Scenary.txt" and its editor's font.
class TProjectItemScenary : public TProjectPackItem<TPackScenary>
{
public:
    TProjectItemScenary();
    // The section's keys, the font, then the text into the scenario file (written whole).
    bool WriteToFile() override;
    void ReadFromFile() override;

    std::string m_strText;
    std::array<std::uint8_t, 60> m_font{};   // the 8-bit logical-font record
    std::string m_strScenaryFile;
};

// The folder nodes: "BCP", a group below it, "Scripts", "Other" and their sub-folders.
class TProjectItemFolder : public TProjectItem
{
public:
    TProjectItemFolder(std::string caption, int image, int selectedImage, std::string folder)
        : TProjectItem(std::move(caption), image), m_nSelectedImage(selectedImage),
          m_strFolder(std::move(folder)) {}
    int GetSelectedImage() const override { return m_nSelectedImage; }
    const std::string& Folder() const { return m_strFolder; }

private:
    int m_nSelectedImage;
    std::string m_strFolder;
};

class TProjectItemBcpNode : public TProjectItemFolder, public TPackBcpGroup
{
public:
    // The group's settings live in "bcp.ini" of its folder.
    TProjectItemBcpNode(std::string group, std::string folder);
};

// Makes "Release", "BCP", "Other" and "Scripts" in the project folder and an empty
// "Scenary.txt" when they are missing.
TErrState EnsureProjectFolders(const std::string& projectFolder);
// The files of a new project: the folder (which must not exist yet), its sub-folders and
// the project file with the root's keys; `projectPath` gets the project file's path.
TErrState CreateProjectFiles(const std::string& location, const std::string& name,
                             std::string& projectPath);
// Refuses a project file that is missing, whose label or version is not this system's, or
// that states more installer variables than it holds (a damaged file).
TErrState CheckProjectFile(const std::string& projectPath);
// The folder of the project file.
std::string ProjectFolderOf(const std::string& projectPath);
