// The choice of automatic backup copies: the type and category boxes, the four archive
// lists (base objects, substitution objects, extra segments, modules) and the dialog that
// shows one of them and hands back the chosen copies' full descriptions.
#pragma once
#include "admin/CDlgChoiceBase.h"

#include <odbc/CRecordset.h>
#include <quorcore/CComboBase.h>
#include <quorcore/CListBase.h>
#include <stockroom/CompareObjects.h>

#include <QComboBox>

#include <cstdint>
#include <memory>
#include <string>

class CDatabaseEx;
class CErrorHandler;

namespace admin {

// Object types read from [xObjectTypes] by category (0 base objects, 1 substitution objects,
// 2 extra segments, 3 modules), "Все типы" (0) first but for modules.
class CComboChoiceTypes : public CComboBase
{
public:
    CComboChoiceTypes(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    // Reloads the rows and selects the second, or the first for modules.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // Menus and Z procedures only (set before loading).
    void SetMenusAndZOnly(bool on) { m_menusAndZOnly = on; }

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int id) override;

private:
    int m_mode = 0;
    bool m_menusAndZOnly = false;
};

// The four archive categories.
class CComboChoiceCategoryArch : public QComboBox
{
public:
    explicit CComboChoiceCategoryArch(QWidget* parent = nullptr);
    void Fill();
    int CurrentCategory() const { return currentIndex(); }
    bool SelectCategory(int category);
};

// What the four lists share: a kind filter (0 all kinds) and the rows' records.
class CListChoiceArchBase : public CListBase
{
public:
    struct ITEM_DATA
    {
        virtual ~ITEM_DATA() = default;
        int backupId = 0;
        int backupReason = 0;
        bool isProtected = false;
        std::int32_t kind = 0;
        TIMESTAMP_STRUCT createDate{};
        bool createDateValid = false;
        TIMESTAMP_STRUCT editDate{};
        bool editDateValid = false;
        TIMESTAMP_STRUCT backupDate{};
        bool backupDateValid = false;
        int groupId = 0;
    };
    struct ITEM_DATA_ES : ITEM_DATA
    {
        int replacementId = 0;
        int baseSegmentTypeId = 0;
        int extSegmentTypeId = 0;
    };

    ~CListChoiceArchBase() override;
    void Init() override;
    void InitImageList() override;
    // Stores the kind (0: all) and fills the list again.
    void SetKindFilter(std::int32_t kind);
    std::int32_t KindFilter() const { return m_kind; }
    // The row's copy as a key: name, kind, archive id, group and segment ids.
    void GetSelectedKey(int row, TObjectFullData& key) const;
    // The key, then the archive flag, the category, the backup date and the names shown.
    void GetSelectedFullData(int row, TObjectFullData& data) const;
    virtual int Category() const = 0;

protected:
    CListChoiceArchBase(CDatabase* database, CErrorHandler* handler, QWidget* parent);
    virtual std::unique_ptr<CRecordset> CreateRecordset() = 0;
    virtual void InsertColumns() = 0;
    CRecordset* GetRecordset() override { return m_rows.get(); }
    void OnDeleteItem(std::intptr_t data) override;
    // Inserts the row with its texts (the first is the item's); the record is the row's.
    bool AddRow(LVITEM& item, ITEM_DATA* data, const std::vector<std::string>& texts);
    int ImageOf(const ITEM_DATA& data) const;
    std::string KindCondition(const char* prefix) const;

    std::unique_ptr<CRecordset> m_rows;
    std::int32_t m_kind = 0;
};

class CListChoiceArchBaseObj : public CListChoiceArchBase
{
public:
    CListChoiceArchBaseObj(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListChoiceArchBaseObj"; }
    int Category() const override { return 0; }

protected:
    std::unique_ptr<CRecordset> CreateRecordset() override;
    void InsertColumns() override;
    void GetSQL(std::string& sql) override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
};

class CListChoiceArchSubstObj : public CListChoiceArchBase
{
public:
    CListChoiceArchSubstObj(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListChoiceArchSubstObj"; }
    int Category() const override { return 1; }

protected:
    std::unique_ptr<CRecordset> CreateRecordset() override;
    void InsertColumns() override;
    void GetSQL(std::string& sql) override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
};

class CListChoiceArchES : public CListChoiceArchBase
{
public:
    CListChoiceArchES(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListChoiceArchES"; }
    int Category() const override { return 2; }

protected:
    std::unique_ptr<CRecordset> CreateRecordset() override;
    void InsertColumns() override;
    void GetSQL(std::string& sql) override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
};

class CListChoiceArchMod : public CListChoiceArchBase
{
public:
    CListChoiceArchMod(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListChoiceArchMod"; }
    int Category() const override { return 3; }

protected:
    std::unique_ptr<CRecordset> CreateRecordset() override;
    void InsertColumns() override;
    void GetSQL(std::string& sql) override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
};

// "Выбор архивной копии": one list at a time, by category, narrowed by type.
class CDlgChoiceArch : public CDlgChoiceBase
{
public:
    CDlgChoiceArch(TObjectFullDataList* request, CDatabaseEx* database, CErrorHandler* handler,
                   QWidget* parent = nullptr);
    ~CDlgChoiceArch() override;
    int DoModal() override;

    CListBase* GetCurrentList() override;
    CListChoiceArchBase& ListOf(int category);
    CComboChoiceTypes& Types() { return *m_types; }
    CComboChoiceCategoryArch& Categories() { return *m_categories; }
    void OnCategoryChanged();
    void OnTypeChanged();

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    void ShowCategoryList();
    void UpdateTitle();

    TObjectFullDataList* m_request;
    CDatabaseEx* m_database;
    CErrorHandler* m_handler;
    CComboChoiceTypes* m_types;
    CComboChoiceCategoryArch* m_categories;
    CListChoiceArchBaseObj* m_baseObjects;
    CListChoiceArchSubstObj* m_substObjects;
    CListChoiceArchES* m_extSegments;
    CListChoiceArchMod* m_modules;
};

}
