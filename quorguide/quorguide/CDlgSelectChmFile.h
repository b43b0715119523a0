// The choice of one stored help file among those a condition selects.
#pragma once
#include <ui/CDialog.h>

#include <QPointer>

#include <string>

class CDatabase;
class CErrorHandler;
class CListFilesChm;

class CDlgSelectChmFile : public CDialog
{
public:
    CDlgSelectChmFile(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CDlgSelectChmFile() override;

    // Runs with this library's resources current.
    int DoModal() override;

    CListFilesChm* List() const;

    std::string m_strFilter;
    std::string m_strFileName;
    std::string m_strDevID;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CDatabase* m_database;
    CErrorHandler* m_errors;
    QPointer<CListFilesChm> m_list;
};
