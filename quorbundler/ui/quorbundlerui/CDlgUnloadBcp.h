// The table unload's dialogs: the schema, group, psql switches and tables of an unload,
// the choice of tables or views of a schema; and the settings of the unload.
#pragma once
#include "quorbundlerui/CListEx.h"

#include <quorbundler/TableUnload.h>
#include <ui/CDialog.h>

#include <string>
#include <vector>

class CDatabaseEx;
class QComboBox;

// The defaults of the table unload in "InstallManager".
struct TBcpSettings
{
    static constexpr const char* DefaultKeys = "-q";
    static constexpr const char* DefaultBulk = "FORMAT text, HEADER true";
    static constexpr const char* DefaultSchema = "dbo";
    std::string m_strPath;
    std::string m_strKeys = DefaultKeys;
    std::string m_strBulk = DefaultBulk;
    std::string m_strSchema = DefaultSchema;
    void Load();
    // Skipped, false, when no settings file was found at start-up.
    bool Save() const;
};

// The settings of the unload: the folder of psql, its switches, COPY's options, the schema.
class CDlgOptions : public CDialog
{
public:
    explicit CDlgOptions(QWidget* parent = nullptr);
    int DoModal() override;
    TBcpSettings m_settings;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    void OnOK() override;
};

// The tables to unload, of one schema.
class CListTables : public CListEx
{
public:
    CListTables(QWidget* parent, CDatabaseEx* database);
    void Init() override;
    int m_nSchemaId = 0;
    std::string m_strSchema;

protected:
    int GetMenuIndex() const override { return 6; }

private:
    CDatabaseEx* m_pDatabase;
};

class CDlgChooseTable : public CDialog
{
public:
    CDlgChooseTable(CDatabaseEx* database, int schemaId, std::string schema, QWidget* parent);
    int DoModal() override;
    std::vector<std::string> m_names;
    int m_nRadio = 0;   // 0 tables, 1 views

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();

    CDatabaseEx* m_pDatabase;
    int m_nSchemaId;
    std::string m_strSchema;
    QTreeWidget* m_list = nullptr;
};

class CDlgUnloadBcp : public CDialog
{
public:
    CDlgUnloadBcp(CDatabaseEx* database, std::string projectFolder, QWidget* parent);
    int DoModal() override;
    TUnloadParams m_params;
    CListTables* Tables() const { return m_tables; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSchemaChanged(int index);

    CDatabaseEx* m_pDatabase;
    std::string m_strProjectFolder;
    CListTables* m_tables = nullptr;
    int m_nSchemaIndex = -1;
};

// The groups of a project: folders of "BCP" with a "bcp.ini" and a name a node can carry.
std::vector<std::string> ProjectGroups(const std::string& projectFolder);
