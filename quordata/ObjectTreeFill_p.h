// Filling the object tree from the catalog: the server, database and folder items of a
// rebuild, and what expanding an item reads (owners' objects, a table's columns, indexes,
// constraints and dependencies, a view's columns, a routine's parameters).
#pragma once
#include <QIcon>
#include <QPixmap>

#include <string>
#include <vector>

class CDatabaseEx;
class QTreeWidget;
class QTreeWidgetItem;

namespace quordata {

// The pictures of the item kinds, one per picture of the strip.
class TreePictures
{
public:
    // Cuts the strip into 16-pixel pictures.
    void Load(const QPixmap& strip);
    // The icon of an item: its picture, and the selected picture when selected; none for
    // a kind beyond the strip.
    QIcon Icon(int image, int selectedImage) const;

private:
    std::vector<QPixmap> m_pictures;
};

// Appends an item to `parent` (a top-level item when null) with its text (code page 1251)
// and pictures; `hasChildren` shows an expand button before anything is read.
QTreeWidgetItem* AddTreeItem(QTreeWidget& tree, QTreeWidgetItem* parent, const std::string& text,
                             int image, int selectedImage, const TreePictures& pictures,
                             bool hasChildren = false);
void SetTreeItemImages(QTreeWidgetItem& item, int image, int selectedImage,
                       const TreePictures& pictures);

// The server and database items, the folders and their owners, types, users and roles.
// CDBException on a database error; what was added before stays.
void FillObjectTree(QTreeWidget& tree, CDatabaseEx& database, const TreePictures& pictures);
// What expanding `item` reads, by its kind, once: an item with children is left as it is.
// CDBException on a database error; what was added before stays.
void ExpandObjectTreeItem(QTreeWidget& tree, QTreeWidgetItem& item, CDatabaseEx& database,
                          const TreePictures& pictures);

}
