// A main window of the tests' own in the place of the designer's frame: it records what the
// administration asks of it and answers as the test has set it up.
#pragma once
#include <admin/IDesignerWindow.h>

#include <QMainWindow>
#include <QMdiArea>

#include <string>
#include <utility>
#include <vector>

namespace admintest {

class FakeDesignerWindow : public QMainWindow, public admin::IDesignerWindow
{
public:
    // The document area is the program's only once a test makes it so.
    FakeDesignerWindow() : area(new QMdiArea(this)) { setCentralWidget(area); }

    // Counted; hands `picked` over and answers `answer`. Nothing picked is a Cancel.
    bool ChooseObjects(QWidget*, TObjectArray& objects) override
    {
        ++choices;
        if (picked.empty())
            return false;
        objects = picked;
        return answer;
    }
    // Recorded as "flags:kind:name".
    int ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params) override
    {
        shown.push_back(std::to_string(flags) + ":" + std::to_string(params.m_nObjectType) + ":"
                        + params.m_strObjectName);
        return showAnswer;
    }
    void ShowObjectOfKind(const TObject& object) override { shownOfKind.push_back(object); }
    void RefreshObjectManager() override { ++objectManagerRefreshes; }
    void RefreshSubstitutionManager(bool keepSelection) override
    {
        substitutionRefreshes.push_back(keepSelection);
    }
    void ShowFullScreen(QWidget* view) override { fullScreen = view; }
    void SetFrameIcon(QWidget* frame, const QIcon&) override { iconFrames.push_back(frame); }
    int OpenEditor(int message, unsigned, const TESObject& key) override
    {
        opened.emplace_back(message, key);
        return openAnswer;
    }
    void ShowSectionInActiveEditor(int section) override { sections.push_back(section); }

    QMdiArea* area;
    // The answers.
    TObjectArray picked;
    bool answer = true;
    int showAnswer = 0;
    int openAnswer = 0;
    // What was asked.
    int choices = 0;
    std::vector<std::string> shown;
    std::vector<TObject> shownOfKind;
    int objectManagerRefreshes = 0;
    std::vector<bool> substitutionRefreshes;
    QWidget* fullScreen = nullptr;
    std::vector<QWidget*> iconFrames;
    std::vector<std::pair<int, TESObject>> opened;
    std::vector<int> sections;
};

}
