// A designer main window for the tests: it answers the library's requests as told and keeps
// what it was asked; and a menu document that owns its record.
#pragma once
#include <dropline/IDesignerWindow.h>

#include <stockroom/BRMenuForm.h>
#include <stockroom/TObject.h>
#include <ui/Documents.h>
#include <ui/SegmentView.h>

#include <QWidget>

#include <string>
#include <vector>

namespace droplinetest {

class TestDesigner : public QWidget, public dropline::IDesignerWindow
{
public:
    TestDesigner();
    ~TestDesigner() override;

    int ChooseObjectOfKind(QWidget* owner, TObject& object) override;
    bool OpenObject(const TObject& object) override;
    int ChoosePicture(QWidget* owner, const std::string& developerId, const std::string& current,
                      std::string& chosen) override;
    int ChooseReport(QWidget* owner, const std::string& current, std::string& chosen) override;

    // What the choosers answer: the name chosen, or empty for a cancelled choice.
    std::string m_chosenName;
    // Every request as "choose 5 Главное", "open 5 Главное", "picture <devid> <current>",
    // "report <current>".
    std::vector<std::string> m_requests;
};

class MenuDocument : public CDocument, public ui::IMenuFormDocument
{
public:
    BRMenuForm& GetMenuForm() override { return m_form; }
    BRMenuForm m_form;
};

// A stored menu item.
RIMenuItemForm Item(std::int32_t kind, std::int32_t level, const char* caption,
                    std::int32_t hotKey = 0, const char* picture = "");

}
