// The database object tree as the view of a frame: a derived view gives the connection
// through GetConnect; the tree is rebuilt on every update (see DatabaseObjectTree).
#pragma once
#include <quordata/DatabaseObjectTree.h>

#include <cstdint>

class CTreeDBObjectsStruct : public quordata::DatabaseObjectTree
{
public:
    explicit CTreeDBObjectsStruct(QWidget* parent = nullptr);
    ~CTreeDBObjectsStruct() override;

    // The connection of the view; none here, a derived view gives its own.
    virtual CDatabaseEx* GetConnect() const { return nullptr; }
    // The tree's styles and pictures, then the first update.
    virtual void OnInitialUpdate();
    // Rebuilds the tree under the wait cursor.
    virtual void OnUpdate(QWidget* sender, std::intptr_t hint, QObject* hintObject);

    void OnRefresh() override;

protected:
    CDatabaseEx* Connection() const override { return GetConnect(); }
};
