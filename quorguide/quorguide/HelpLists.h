// The lists and choice boxes of the help manager's dialogs: the objects with their help
// links, the contents' pages, the object types, the stored help files and the fixed
// choices of category and link.
#pragma once
#include <quorguide/HelpRecordsets.h>

#include <quorcore/CComboBase.h>
#include <quorcore/CListBase.h>

#include <memory>
#include <string>
#include <vector>

class TESObject;
struct THelpRef;

namespace quorguide {

// The dialogs, browsers, modules or substitution objects of the application with the
// help page of each, by category (0 base objects and modules, 1 substitution objects),
// type (0 dialogs, browsers and modules; 1 dialogs; 2 browsers; 11 modules) and link
// (0 all, 1 with a help page, 2 without). Several rows may be selected. In the module's
// namespace: the permission library, which shares the process, has a list of that name.
class CListObjects : public CListBase
{
public:
    CListObjects(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CListObjects() override;

    const char* GetRuntimeClassName() const override { return "CListObjects"; }
    void InitImageList() override;

    // Keeps the three values and refills keeping the selection; the columns are made
    // anew when the category changes or the type is the modules'.
    void SetView(int category, int type, int link);
    int Category() const { return m_category; }
    int Type() const { return m_type; }
    int Link() const { return m_link; }
    // The objects of the selected rows, in list order; false when none is selected.
    bool GetSelectedObjects(std::vector<TESObject>& objects) const;
    // The query of the present view, before the list's filter and sort.
    std::string Query();

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    void MakeColumns();

    CRecSetObjects m_objects;
    CRecSetSubst m_subst;
    int m_category = 0;
    int m_shownCategory = -1;
    int m_type = 1;
    int m_link = 0;
    // The module codes of the module rows, each row's data pointing at its own; made
    // afresh with each fill.
    std::vector<std::unique_ptr<std::string>> m_moduleCodes;
};

}

// The pages of the contents, by help file (empty: all), link (0 all, 1 pages an object
// links to, 2 pages none links to) and the category of the objects whose links count.
class CListContents : public CListBase
{
public:
    CListContents(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CListContents() override;

    const char* GetRuntimeClassName() const override { return "CListContents"; }
    void Init() override;
    void InitImageList() override;

    // Keeps the three values and refills keeping the selection; null: all files.
    void SetView(const char* fileName, int link, int category);
    const std::string& FileName() const { return m_fileName; }
    // The selected row's title, link and file name; false when none is selected.
    bool GetSelectedTopic(THelpRef& reference) const;
    std::string Query();

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_contents; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetContents m_contents;
    std::string m_fileName;
    int m_link = 0;
    int m_category = 0;
    int m_image = -1;
};

// The object types the help manager lists: all, dialogs, browsers, modules.
class CComboTypes : public CComboBase
{
public:
    CComboTypes(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CComboTypes() override;

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int id) override;
    bool event(QEvent* event) override;
};

// "Все файлы" (data 0) and each help file of the contents (data 1).
class CComboHelpFiles : public CComboBase
{
public:
    CComboHelpFiles(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CComboHelpFiles() override;

    // Empties the box and fills it again, selecting the first entry.
    void ResetData(int id) override;

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int id) override;
    bool event(QEvent* event) override;
};

// A fixed choice: kind 0 the category of objects, 1 objects with or without a help page,
// 2 pages with or without objects' links. The chosen index is the value.
class CComboStatic : public QComboBox
{
public:
    explicit CComboStatic(int kind, QWidget* parent = nullptr);
    ~CComboStatic() override;

    // The items of the kind, the first selected.
    void Fill();
    int Kind() const { return m_kind; }

protected:
    bool event(QEvent* event) override;

private:
    int m_kind;
};
