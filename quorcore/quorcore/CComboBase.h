// The drop-down box of (id, name) rows of a small query, each with the picture of its id:
// object types, groups, modules. A derived box gives the query, the image list and the
// picture of each id, and puts itself in the place of its template control.
#pragma once
#include "quorcore/CImages.h"

#include <QComboBox>

#include <string>

class CDatabase;
class CErrorHandler;

class CComboBase : public QComboBox
{
public:
    CComboBase(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    ~CComboBase() override;

    // Call once the box exists: InitImageList.
    virtual void Init();
    // Inserts the query's rows at positions 0, 1, 2 … ahead of the items already there
    // (a derived box that fills again empties itself first), then selects the item of
    // `id`, or the first. A query that cannot be opened is shown through the handler and
    // leaves the box as it was.
    virtual void ResetData(int id);
    // The id of the selected item; -1 when none is selected.
    int GetCurData() const;
    // The index of the first item of the id; -1 when none has it.
    int FindItem(int id) const;

protected:
    // Creates the image list (m_Images) and fills it.
    virtual void InitImageList() = 0;
    // The query: its first column the id, its second the name (up to 255 characters).
    virtual void CreateSQL(std::string& sql) = 0;
    virtual int GetImageIdx(int id) = 0;

    CImages m_Images;
    CDatabase* m_pDB;
    CErrorHandler* m_pErrorHandler;
};
