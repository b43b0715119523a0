// A file kept whole in a file table of the database ([x_pics], [x_report], [x_docs],
// [x_files] or one of their shape) with its local copy in a cache folder; the bytes travel
// between the table and the disk through a memory mapping of the local file.
#pragma once
#include <shell/RuntimeTools.h>

#include "tools/TemporaryFiles.h"

#include <cstdint>
#include <ctime>
#include <string>

class CDatabaseEx;

// One file mapped into memory; closed with the object.
class sMappedFile
{
public:
    sMappedFile() = default;
    ~sMappedFile() { Close(); }
    sMappedFile(const sMappedFile&) = delete;
    sMappedFile& operator=(const sMappedFile&) = delete;

    // An existing file read-only (size 0: the whole file), or a new one of `size` bytes
    // made writable, replacing a file of that name. Null when it cannot be; an empty
    // existing file maps nothing and gives null with IsOpen true.
    void* Open(const std::string& path, bool openExisting, std::uint64_t size);
    void Close();
    // Writes the mapped bytes and the file through to the disk; false when that fails.
    bool Flush();
    bool IsOpen() const { return m_handle >= 0; }
    int Handle() const { return m_handle; }
    void* Address() const { return m_view; }
    std::uint64_t Size() const { return m_size; }

private:
    int m_handle = -1;
    void* m_view = nullptr;
    std::uint64_t m_size = 0;
};

class CqrnDBFile : public CStoredFile
{
public:
    // Type 1 picture ([x_pics], "BMP"), 2 report ([x_report], "RPT"), 3 document
    // ([x_docs]), 4 file ([x_files]); any other takes the table given.
    CqrnDBFile(CDatabaseEx& connection, int mode, int type, const char* table,
               const char* cacheFolder);
    ~CqrnDBFile() override;
    CqrnDBFile(const CqrnDBFile&) = delete;
    CqrnDBFile& operator=(const CqrnDBFile&) = delete;

    void setMode(int mode)
    {
        if (mode)
            m_mode = mode;
    }
    bool findObject(std::int32_t key) override;
    bool findObject(const char* name, const char* extension) override;
    bool LookingForObject(const char* text) override;
    bool loadFromDB() override;
    bool loadFromFile(const char* path) override;
    bool saveToDB(const char* name, const char* extension, const char* description) override;
    bool unloadToFile(const char* filter) override;
    bool deleteObject() override;
    void close() override;
    void setPathCache(const char* folder) override;
    std::string getPathFileName() const override;
    std::string getFileExt() const override;
    std::int32_t getID() const override { return m_key; }

    // Imports the files matching the mask (a folder and a name pattern with "*" and "?").
    static bool loadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                                 const char* name, const char* extension, int type,
                                 std::int32_t& firstKey, const char* table, int mode,
                                 const char* cacheFolder);
    static bool parsingName(const std::string& path, std::string& folder, std::string& name);
    static std::string makePathModule(const char* path);
    // The last part of a name read from a row, so that no row places a file outside its
    // folder; empty for a name that is no file's ("", "." and "..").
    static std::string PlainFileName(const std::string& stored);
    // The temporary copies, each listed once; deleted at exit. Safe from any thread.
    static void AddTmpFile(const std::string& path);
    static void RemoveAllTmpFile();
    static std::vector<std::string> TemporaryFiles();
    static tools::TemporaryFiles m_arTmpFiles;

    int getMode() const { return m_mode; }
    const std::string& getFileName() const { return m_fileName; }
    const void* getMapBuffer() const { return m_mapping.Address(); }
    const std::string& getObjName() const { return m_objectName; }
    // The row's [date_edit] as local calendar time; 0 when none was read.
    std::time_t getObjectDateEdit() const { return m_dateEdit; }
    std::uint32_t getObjectSize() const { return static_cast<std::uint32_t>(m_mapping.Size()); }
    const std::string& getPathCache() const { return m_cacheFolder; }
    const std::string& getNameTable() const { return m_table; }
    void setFileName(const std::string& name) { m_fileName = name; }
    void setID(std::int32_t key) { m_key = key; }
    void setNameTable(const std::string& table);
    void setObjName(const std::string& name) { m_objectName = name; }
    // The table as statements name it; empty when there is none or it is no plain name.
    std::string SqlTable() const;
    const std::string& GetKeyColumn() const { return m_keyColumn; }
    const std::string& GetNameColumn() const { return m_nameColumn; }

private:
    void _setTypeDocument(int type);
    bool _isFileInCache(const std::string& path, std::time_t stamp) const;
    bool _readBLOB(std::int32_t key, std::time_t stamp);
    // A fresh unique name for a copy that is not kept; false when the current copy is
    // kept instead.
    bool _createTemplateFile(std::time_t stamp);

    int m_mode;
    std::int32_t m_key = 0;
    std::string m_cacheFolder;
    std::string m_fileName;
    std::string m_extension;
    std::string m_table;
    std::string m_objectName;
    std::string m_keyColumn;
    std::string m_nameColumn;
    std::time_t m_dateEdit = 0;
    sMappedFile m_mapping;
    CDatabaseEx& m_connection;
};
