// What the repository administration gives the shell's own windows: the page of the
// applications in the project navigator, the object-list query behind the "SQL запрос"
// buttons, the choices of stored pictures and reports, of a database user and of
// substitution objects, and the creation of a repository (administrator task 1). The
// administration sets them when the program loads; without it the places stay empty and
// the buttons off.
#pragma once
#include "shell/TObjectSubstEx.h"

#include <functional>
#include <string>
#include <vector>

class QPixmap;
class QWidget;

namespace quorstudio {

// Makes the applications page with its parent.
using ApplicationsPageFactory = std::function<QWidget*(QWidget* parent)>;
void SetApplicationsPageFactory(ApplicationsPageFactory factory);
// The page, or null when the administration gave no factory.
QWidget* CreateApplicationsPage(QWidget* parent);

// The query dialog over `owner` in its mode (1 objects, 0 substitution objects with their
// groups); true when it closed with OK, `result` then holding the objects gathered.
using ObjectListQuery =
    std::function<bool(QWidget* owner, int mode, TObjectSubstExArray& result)>;
void SetObjectListQuery(ObjectListQuery query);
// Whether a query dialog is there: the buttons that open it are enabled only then.
bool HasObjectListQuery();
// False (nothing gathered) without one.
bool RunObjectListQuery(QWidget* owner, int mode, TObjectSubstExArray& result);

// The choice of a stored picture (the picture list in choice mode): the pictures of
// `developerId` (empty: every developer's) of `typeFilter` (0 every picture, 2 bitmaps,
// other values icons), `name` the one to select first and, on true, the one chosen.
using PictureChoice = std::function<bool(QWidget* owner, const std::string& developerId,
                                         int typeFilter, std::string& name)>;
void SetPictureChoice(PictureChoice choice);
// Whether a picture list is there: the buttons that open it are enabled only then.
bool HasPictureChoice();
// False (nothing chosen) without one.
bool RunPictureChoice(QWidget* owner, const std::string& developerId, int typeFilter,
                      std::string& name);
// The choice of a stored report, as the pictures'.
using ReportChoice = std::function<bool(QWidget* owner, std::string& name)>;
void SetReportChoice(ReportChoice choice);
bool RunReportChoice(QWidget* owner, std::string& name);

// A database user chosen from the users of substitution objects and extra segments: its
// name, whether it has either support, and its row's picture (an index into the pictures
// the choice gives).
struct TChosenUser
{
    std::string m_name;
    bool m_extraSegments = false;
    bool m_substitution = false;
    int m_image = -1;
};
using UserChoice = std::function<bool(QWidget* owner, TChosenUser& chosen)>;
// The pictures of the users' rows, made when first asked for (the program runs by then).
using UserPictures = std::function<const std::vector<QPixmap>&()>;
void SetUserChoice(UserChoice choice, UserPictures pictures);
bool HasUserChoice();
// True when a user was chosen; false (nothing chosen) without a choice.
bool RunUserChoice(QWidget* owner, TChosenUser& chosen);
// Null without a choice.
const std::vector<QPixmap>* UserChoicePictures();

// The substitution objects chosen over `owner`, the kind `type` offered first and others
// to choose, several at a time; true on OK with their kinds and names in list order.
using SubstituteChoice = std::function<bool(QWidget* owner, int type, TObjectArray& chosen)>;
void SetSubstituteChoice(SubstituteChoice choice);
// False (nothing chosen) without a choice.
bool RunSubstituteChoice(QWidget* owner, int type, TObjectArray& chosen);

// Administrator task 1: the repository creation dialog, run without a parent; 1 when a
// repository was created, 2 when the creation failed or was cancelled. `target` names the
// file the task writes (the system's data sources), which decides whether it must run
// elevated.
using CreateRepositoryTask = std::function<int()>;
void SetCreateRepositoryTask(CreateRepositoryTask task, std::function<std::string()> target);
// 0 when the administration gave none.
int RunCreateRepositoryTask();
// Empty when the administration gave none.
std::string CreateRepositoryTarget();
// The designer's administrator-task functions (SetAdmTaskMainFunc, SetAdmTaskTargetFunc):
// task 1 runs the repository creation; other tasks are no designer's and answer 0.
void RegisterAdministratorTasks();

}
