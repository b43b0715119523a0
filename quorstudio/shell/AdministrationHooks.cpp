// The administration's entries into the shell, set when the program loads.
#include "shell/AdministrationHooks.h"

#include <quorcore/CTaskExec.h>

#include <QPixmap>

namespace quorstudio {

namespace {

ApplicationsPageFactory& PageFactory()
{
    static ApplicationsPageFactory factory;
    return factory;
}

ObjectListQuery& Query()
{
    static ObjectListQuery query;
    return query;
}

PictureChoice& Pictures()
{
    static PictureChoice choice;
    return choice;
}

ReportChoice& Reports()
{
    static ReportChoice choice;
    return choice;
}

struct UserChoiceHooks
{
    UserChoice choice;
    UserPictures pictures;
};

UserChoiceHooks& UserHooks()
{
    static UserChoiceHooks hooks;
    return hooks;
}

SubstituteChoice& Substitutes()
{
    static SubstituteChoice choice;
    return choice;
}

CreateRepositoryTask& CreationTask()
{
    static CreateRepositoryTask task;
    return task;
}

std::function<std::string()>& CreationTarget()
{
    static std::function<std::string()> target;
    return target;
}

}

void SetApplicationsPageFactory(ApplicationsPageFactory factory)
{
    PageFactory() = std::move(factory);
}

QWidget* CreateApplicationsPage(QWidget* parent)
{
    return PageFactory() ? PageFactory()(parent) : nullptr;
}

void SetObjectListQuery(ObjectListQuery query)
{
    Query() = std::move(query);
}

bool HasObjectListQuery()
{
    return static_cast<bool>(Query());
}

bool RunObjectListQuery(QWidget* owner, int mode, TObjectSubstExArray& result)
{
    result.clear();
    return Query() ? Query()(owner, mode, result) : false;
}

void SetPictureChoice(PictureChoice choice)
{
    Pictures() = std::move(choice);
}

bool HasPictureChoice()
{
    return static_cast<bool>(Pictures());
}

bool RunPictureChoice(QWidget* owner, const std::string& developerId, int typeFilter,
                      std::string& name)
{
    return Pictures() ? Pictures()(owner, developerId, typeFilter, name) : false;
}

void SetReportChoice(ReportChoice choice)
{
    Reports() = std::move(choice);
}

bool RunReportChoice(QWidget* owner, std::string& name)
{
    return Reports() ? Reports()(owner, name) : false;
}

void SetUserChoice(UserChoice choice, UserPictures pictures)
{
    UserHooks() = {std::move(choice), std::move(pictures)};
}

bool HasUserChoice()
{
    return static_cast<bool>(UserHooks().choice);
}

bool RunUserChoice(QWidget* owner, TChosenUser& chosen)
{
    return UserHooks().choice ? UserHooks().choice(owner, chosen) : false;
}

const std::vector<QPixmap>* UserChoicePictures()
{
    return UserHooks().pictures ? &UserHooks().pictures() : nullptr;
}

void SetSubstituteChoice(SubstituteChoice choice)
{
    Substitutes() = std::move(choice);
}

bool RunSubstituteChoice(QWidget* owner, int type, TObjectArray& chosen)
{
    chosen.clear();
    return Substitutes() ? Substitutes()(owner, type, chosen) : false;
}

void SetCreateRepositoryTask(CreateRepositoryTask task, std::function<std::string()> target)
{
    CreationTask() = std::move(task);
    CreationTarget() = std::move(target);
}

int RunCreateRepositoryTask()
{
    return CreationTask() ? CreationTask()() : 0;
}

}

namespace quorstudio {

std::string CreateRepositoryTarget()
{
    return CreationTarget() ? CreationTarget()() : std::string();
}

namespace {

constexpr std::uint32_t CreateRepositoryTaskId = 1;

int AdministratorTask(std::uint32_t taskId, const char*)
{
    return taskId == CreateRepositoryTaskId ? RunCreateRepositoryTask() : 0;
}

std::string AdministratorTaskTarget(std::uint32_t taskId)
{
    return taskId == CreateRepositoryTaskId ? CreateRepositoryTarget() : std::string();
}

}

void RegisterAdministratorTasks()
{
    SetAdmTaskMainFunc(&AdministratorTask);
    SetAdmTaskTargetFunc(&AdministratorTaskTarget);
}

}
