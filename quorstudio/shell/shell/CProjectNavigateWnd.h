// The object manager of the designer's main frame: the object navigator, the modules of
// an application, the applications list and the templates, one tab each.
#pragma once
#include <stockroom/TObject.h>

#include <QTabWidget>

#include <string>

class CListModules;
class CListTemplates;
class CResourceNavigateView;
class QComboBox;

// Where an object is to be shown: its kind of place (0 a base object or template in the
// object manager, 1 a substitution object and 2 an extra segment in the substitution
// manager), the object with its group (and an extra segment's types and replacement id),
// the module and whether it is a template.
struct TObjectLocation
{
    int m_nKind = 0;
    TESObject m_object;
    std::string m_strModule;
    bool m_bTemplate = false;
};

// The modules of the application chosen in its combo box ("Все объекты": every module,
// "Свободные объекты": those of no application).
class CResourceModuleView : public QWidget
{
public:
    explicit CResourceModuleView(QWidget* parent = nullptr);

    // Refills the combo from [xApp] when `reload`, then selects the name (the first item
    // when it is not there) and shows its modules.
    void FillApplications(const std::string& name, bool reload);
    std::string GetCurrentApplication() const;
    // Selects the module; one of another application is looked for among all of them.
    bool SelectModule(const std::string& code);
    void LoadSettings();
    void SaveSettings();

    CListModules& List() { return *m_list; }
    QComboBox& Applications() { return *m_applications; }

private:
    void ApplySelection();

    QComboBox* m_applications;
    CListModules* m_list;
};

class CProjectNavigateWnd : public QTabWidget
{
public:
    enum Tab { ObjectsTab = 0, ModulesTab = 1, ApplicationsTab = 2, TemplatesTab = 3 };

    explicit CProjectNavigateWnd(QWidget* parent = nullptr);
    ~CProjectNavigateWnd() override;

    void InitProfileParams();
    void SaveProfileParams();
    void ResetData(bool modules, bool page);
    void ResetTemplates();
    // Refills the module view's applications (keeping the one chosen when it is still
    // there) and the applications page, after applications came or went.
    void ResetApplications();
    // Shows the template (tab 3), the module (tab 1) or the object in the navigator (tab 0).
    bool SetCurrentPosition(const std::string& moduleCode, const TObject& object, bool isTemplate,
                            bool currentPageFirst);
    std::string GetSelectedModuleCode() const;
    // Focuses the templates list, the modules list (kind 11) or the navigator's list of the
    // kind; other kinds change nothing.
    void SetFocusToList(int kind, bool isTemplate);
    // The object selected in the list that has the keyboard focus (walking up from the
    // focused window): a template (the flag set, also without a selected row), a module
    // (kind 11) or an object of a navigator page. False without one.
    bool GetFocusedObject(TObjectLocation& location) const;
    // An object other than a template is focused.
    bool IsObjectFocused() const;

    CResourceNavigateView& Objects() { return *m_objects; }
    CResourceModuleView& Modules() { return *m_modules; }
    CListTemplates& Templates() { return *m_templates; }

private:
    CResourceNavigateView* m_objects;
    CResourceModuleView* m_modules;
    QWidget* m_applications;
    CListTemplates* m_templates;
};
