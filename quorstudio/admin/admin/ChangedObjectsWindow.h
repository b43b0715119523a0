// The changed-objects window: an empty document and a form view over the list of changed
// objects, opened in the main frame's document area. The frame enters no command for it
// nor for the changed-objects dialog: locks are inspected in the locked-objects dialog.
#pragma once
#include <ui/Documents.h>

#include <QWidget>

#include <cstdint>

class CDatabaseEx;

namespace admin {

class CListChangedObjects;

// Holds nothing: the window shows the marks of the database, read when it opens.
class CDocumentChangedObjects : public CDocument
{
};

// Template 1126: the list in place of control 9026, stretched to 5 pixels from the right and
// bottom edges.
class CViewChangedObjects : public QWidget
{
public:
    static constexpr std::uint32_t TemplateId = 1126;
    static constexpr int ListId = 9026, EdgeDistance = 5;

    explicit CViewChangedObjects(QWidget* parent = nullptr, CDatabaseEx* db = nullptr);
    ~CViewChangedObjects() override;
    CListChangedObjects& List() const { return *m_list; }
    // Once: the list's columns, menu and rows; the frame takes the whole document area and
    // the document the window's title.
    void OnInitialUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceList();

    CListChangedObjects* m_list;
    bool m_initialized = false;
};

// A new changed-objects window in the main frame's document area; null without one.
CMDIChildWnd* OpenChangedObjects(CDatabaseEx* db = nullptr);

}
