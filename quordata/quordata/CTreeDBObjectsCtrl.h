// The database object tree as a control any window can hold: given its connection with
// SetConnect, it shows the objects of that database (see DatabaseObjectTree).
#pragma once
#include <quordata/DatabaseObjectTree.h>

class CTreeDBObjectsCtrl : public quordata::DatabaseObjectTree
{
public:
    // No connection yet; the tree's keys, styles and pictures are set.
    explicit CTreeDBObjectsCtrl(QWidget* parent = nullptr);
    ~CTreeDBObjectsCtrl() override;

    // Places the tree in `parent` and shows it.
    bool Create(const QRect& rect, QWidget* parent, int id);
    // Stores the connection (not owned) and rebuilds the tree at once.
    void SetConnect(CDatabaseEx* database);
    CDatabaseEx* GetConnect() const { return m_pConnect; }

    void OnRefresh() override;

protected:
    CDatabaseEx* Connection() const override { return m_pConnect; }
    // Window creation: the pictures.
    void OnCreate();

private:
    CDatabaseEx* m_pConnect = nullptr;
};
