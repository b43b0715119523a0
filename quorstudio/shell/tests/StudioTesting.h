// What the shell's tests share: arguments in writable memory as a program gets them, the
// password on a descriptor, and a start of the designer on the fixture's repository.
#pragma once
#include <shell/CRookDesignerApp.h>

#include <testing/ModalDriver.h>

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;

namespace studiotest {

class Arguments
{
public:
    explicit Arguments(const std::vector<std::string>& arguments);
    int Count() const { return static_cast<int>(m_pointers.size()) - 1; }
    char** Vector() { return m_pointers.data(); }
    // Every byte of an argument, also those after a zero written into it.
    std::string Raw(int index) const;

private:
    std::vector<std::vector<char>> m_storage;
    std::vector<char*> m_pointers;
};

// A pipe holding the text, its reading end named by QUOR_PASSWORD_FD.
void HandPasswordOnDescriptor(const std::string& text);

// The data sources of the tests, the login's right to the designer, the settings file.
void PrepareRepository();
void RunSql(const std::string& sql);
std::string Query(const std::string& sql);
// The switches that log the fixture's login in through the data source "QuorTest".
std::vector<std::string> LoginArguments();

// A login that is no superuser (password "pw"), with every right on the repository's
// tables and a user of its rights on the system that may use the designer; its switches
// log it in. DropDesignerLogin removes it with its rights.
std::vector<std::string> CreateDesignerLogin(const std::string& login);
void DropDesignerLogin(const std::string& login);

// The designer started with the arguments; `steps` adds the driver's answers. True when
// its main window is up; the stderr of the start and the boxes shown are kept.
struct Start
{
    bool started = false;
    std::string errors;
    std::vector<ui::MessageBoxRequest> boxes;
};
Start StartDesigner(CRookDesignerApp& app, const std::vector<std::string>& arguments,
                    const std::function<void(testsupport::ModalDriver&)>& steps = {});

// Message boxes answered with the answers in order, taken as they are used, then with each
// box's first button; `texts` (when given) gets each box's text.
void AnswerBoxesInOrder(std::vector<int>& answers, std::vector<std::string>* texts = nullptr);

// The window's picture in the pictures folder under the name.
void SavePicture(QWidget& window, const char* name);
// The main window's picture with the popup of its menu bar titled so (its "&" left out)
// open below the title, updated as it opens.
void SaveMenuPicture(QMainWindow& window, const QString& title, const char* name);

}
