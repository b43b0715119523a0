// The called-objects page of an object editor: the objects the record lists as called,
// with their kinds; rows are added through the main window's object choice, opened in the
// current context and removed. A Z procedure's page shows, read-only, the objects its code
// refers to.
#pragma once
#include <stockroom/TObject.h>
#include <ui/SegmentView.h>

#include <QTreeWidget>

#include <cstdint>

class CResSettingsDoc;
class QAction;

class CObjectCopyListView : public QTreeWidget, public ui::ISegmentView
{
public:
    enum : std::uint32_t {
        NewCommand = 42047,
        OpenCommand = 42048,
        DeleteCommand = 42049,
        DeleteAllCommand = 41103,
    };

    CObjectCopyListView(CResSettingsDoc& document, QWidget* parent = nullptr);

    // Load (1): the rows from the record's list; store (2): the list from the rows unless
    // read-only; modified (6).
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    bool IsModified() const { return m_modified; }

    // The commands of the page, as the keys and the context menu run them.
    void OnNew();
    void OnOpen();
    void OnDelete();
    void OnDeleteAll();
    // Whether the command can run now.
    bool CanRun(std::uint32_t command) const;
    // The context menu's commands with their enabled states.
    QList<QAction*> MenuActions() const;

protected:
    // The record's list this page shows.
    virtual TObjectArray* RecordList();
    void contextMenuEvent(QContextMenuEvent* event) override;

    CResSettingsDoc& m_document;

private:
    void AddRow(const TObject& object);
    bool HasRow(const TObject& object) const;
    void UpdateActions();

    bool m_modified = false;
    bool m_readOnly = false;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_deleteAll = nullptr;
};

// The Z procedure's page: the objects its compiled code refers to, never edited.
class CZObjectCopyListView : public CObjectCopyListView
{
public:
    CZObjectCopyListView(CResSettingsDoc& document, QWidget* parent = nullptr);

protected:
    TObjectArray* RecordList() override;
};
