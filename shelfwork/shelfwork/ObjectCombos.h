// The drop-down boxes of object kinds, modules and functional groups, over the host's
// connection unless given another, with the library's pictures.
#pragma once
#include <quorcore/CComboBase.h>

#include <QComboBox>

#include <string>

class CDatabase;

// The six editable kinds, after the row 0 "all kinds"; item data and picture = the kind.
class CComboObjectType : public CComboBase
{
public:
    explicit CComboObjectType(CDatabase* database = nullptr, QWidget* parent = nullptr);

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int id) override { return id; }
};

// Functional groups by name (or the rows of the caller's query); item data = the group id.
class CComboGroup : public CComboBase
{
public:
    explicit CComboGroup(const char* query = nullptr, QWidget* parent = nullptr);

    // The id of the query's first row; -1 when it gives none or cannot be run (shown).
    int GetFirstGroup();

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int) override { return 0; }

private:
    std::string m_query;
};

// The modules by name, then the pseudo entries "@ALL" (objects of any module), "@FREE"
// (objects of no module) and "@ALL_AND_FREE" (all objects); item data = the code.
class CComboModules : public QComboBox
{
public:
    explicit CComboModules(CDatabase* database = nullptr, QWidget* parent = nullptr);

    // Fills the box; `exclusion` leaves out the module or pseudo entry of that code.
    void Init(const char* exclusion);
    // Fills the box again with everything, keeping the selected code when it is still
    // there (else the first entry); a query that fails leaves the box as it was.
    void ResetData();
    // The index of the code (case ignored); "current module item": the selection's.
    int Find(const char* code) const;
    // The selected entry's code; empty when none is selected.
    std::string GetCurrentData() const;
    void AddItem(int index, const std::string& text, const std::string& code, int image);

protected:
    // The modules but the excluded one (bound as the recordset's parameter).
    void CreateSQL(std::string& sql) const;
    void InitImageList();

private:
    // Adds the modules of the query and the pseudo entries not excluded; false when the
    // query did not open (the box then unchanged).
    bool Fill(const char* exclusion, bool emptyFirst);

    CImages m_images;
    CDatabase* m_database;
};
