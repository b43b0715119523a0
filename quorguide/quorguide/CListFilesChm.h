// The list of the stored help files: name, load date and developer id.
#pragma once
#include <quorguide/HelpRecordsets.h>

#include <quorcore/CListBase.h>

class CListFilesChm : public CListBase
{
public:
    CListFilesChm(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CListFilesChm() override;

    const char* GetRuntimeClassName() const override { return "CListFilesChm"; }
    void Init() override;
    void InitImageList() override;

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_files; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetFilesChm m_files;
    int m_image = -1;
};
