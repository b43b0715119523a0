// The test designer window.
#include "TestDesigner.h"

#include <ui/MainWindow.h>

namespace droplinetest {

// Stands in for the designer's main window: it registers itself on construction and withdraws on
// destruction, so code that asks for the main window reaches it. Each request is logged in
// m_requests, and the choosers answer from m_chosenName, which a test sets beforehand. Item builds
// menu records for the tests.
TestDesigner::TestDesigner()
{
    ui::SetMainWindow(this);
}

TestDesigner::~TestDesigner()
{
    ui::SetMainWindow(nullptr);
}

int TestDesigner::ChooseObjectOfKind(QWidget*, TObject& object)
{
    // Logged before the answer is written, so the entry holds the incoming name.
    m_requests.push_back("choose " + std::to_string(object.m_type) + " " + object.m_name);
    if (m_chosenName.empty())
        return 2;
    object.m_name = m_chosenName;
    return 1;
}

bool TestDesigner::OpenObject(const TObject& object)
{
    m_requests.push_back("open " + std::to_string(object.m_type) + " " + object.m_name);
    return true;
}

int TestDesigner::ChoosePicture(QWidget*, const std::string& developerId,
                                const std::string& current, std::string& chosen)
{
    m_requests.push_back("picture " + developerId + " " + current);
    chosen = m_chosenName;
    // A cancelled choice is 0 here but 2 in ChooseObjectOfKind, and chosen is then overwritten
    // with an empty text.
    return m_chosenName.empty() ? 0 : 1;
}

int TestDesigner::ChooseReport(QWidget*, const std::string& current, std::string& chosen)
{
    m_requests.push_back("report " + current);
    chosen = m_chosenName;
    return m_chosenName.empty() ? 0 : 1;
}

RIMenuItemForm Item(std::int32_t kind, std::int32_t level, const char* caption, std::int32_t hotKey,
                    const char* picture)
{
    RIMenuItemForm item;
    item.m_itemKind = kind;
    item.m_level = level;
    item.m_caption = caption;
    item.m_hotKey = hotKey;
    item.m_icon = picture;
    // Kinds 8 and 9 get no identifier or object; Item(5, 1, "Склад") gets id_1_Склад and
    // obj_Склад.
    if (kind != 8 && kind != 9) {
        item.m_identifier = std::string("id_") + std::to_string(level) + "_" + caption;
        item.m_objectName = kind == 0 ? "2019" : std::string("obj_") + caption;
    }
    return item;
}

}
