// The project check and the package build, run on their worker thread against a host that
// records every call and the thread it came on.
#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>
#include <quorbundler/ProjectJobs.h>
#include <quorbundler/TPackageBuilder.h>
#include <quorbundler/TPath.h>

#include <testing/TestEnvironment.h>
#include <waypoint/FolderPaths.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// Plays the window's part for a job. The calls that act on the host go through Note, which keeps
// their order in one list, while their arguments go to lists of their own. The plain queries
// return the fields below and leave no trace, so the list of calls does not depend on how often a
// job asks.
class RecordingHost : public IJobHost
{
public:
    void Note(std::string what)
    {
        // The application object lives on the GUI thread, so its thread is the one to compare
        // with. The flag is set and not cleared again, which lets one call from the worker thread
        // show at the end of a run. The lists have no lock: they rely on the calls arriving on one
        // thread.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread = true;
        calls.push_back(std::move(what));
    }
    bool IsBusy() const override { return busy; }
    // The call is noted under its new state, so a run begins with busy in the list.
    void SetBusy(bool b) override { Note(b ? "busy" : "idle"); busy = b; }
    bool IsOperationActive() const override { return operation; }
    void BeginOperation(const std::string& c) override { Note("begin " + c); operation = true; }
    // Steps go to their own list, so that the calls read as the job's course.
    void StepOperation(const std::string& text) override { steps.push_back(text); }
    void EndOperation() override { Note("end"); operation = false; }
    // Only the log lines are dropped. The list of calls keeps its entries, and the clear itself is
    // one of them.
    void ClearLog() override { Note("clear"); log.clear(); }
    void AppendLog(const std::string& line) override { Note("log"); log.push_back(line); }
    // The result is set by the test before the job starts; false plays a project that could not be
    // saved.
    bool SaveProject() override { Note("save"); return saveResult; }
    // Every question is kept and answered with no, so a job goes on as if the user had declined.
    bool AskYesNo(const std::string& t) override { Note("ask"); questions.push_back(t); return false; }
    void ShowError(const std::string& t) override { Note("error"); errors.push_back(t); }
    void RefreshFiles() override { Note("refresh"); }
    void OpenFolder(const std::string& f) override { Note("open " + f); }
    std::string ProjectFile() const override { return project; }
    // A fixed text, which the build test looks for at the start of the first log line.
    std::string ServerAndDatabase() const override { return "srv\\db"; }

    bool busy = false;
    bool operation = false;
    bool saveResult = true;
    bool offGuiThread = false;
    std::string project;
    std::vector<std::string> calls, log, questions, errors, steps;
};

// A project on disk together with the two items stored in its file. Changes to the items stay in
// memory until Save, and a job reads the file, so a test has to save before it starts one.
struct Project
{
    std::string folder;
    std::string file;
    TFilePackageHeader header;
    TSegmentData0 segment;
    // Returns void because the ASSERT macros need it. A failed write leaves this method only: the
    // caller goes on, and the test is marked as failed.
    void Save()
    {
        ASSERT_TRUE(header.WriteToFile());
        ASSERT_TRUE(segment.WriteToFile());
    }
};

// A new project with the licence dialog off, which passes the check.
Project NewProject(const std::string& name)
{
    // The call makes the folders and the file and hands back the file's path. The items are then
    // bound to that path without reading it, so what Save writes is their default values with the
    // one change below.
    Project p;
    const TErrState state = CreateProjectFiles(testsupport::ProcessFolder(), name, p.file);
    EXPECT_TRUE(state.IsOk()) << state.m_text;
    p.folder = ProjectFolderOf(p.file);
    p.header.SetFileName(p.file);
    p.segment.SetFileName(p.file);
    // With the dialog on and no licence file named, the check reports an error, as the
    // LicenceWithoutFile case shows. Turned off, a new project has no findings of its own.
    p.segment.m_license.m_bUseDlg = 0;
    p.Save();
    return p;
}

// A package of another format version, built through the builder itself.
void WriteNestedPackage(const std::string& path, int version)
{
    // The inner project is made beside the outer one, not inside it, so its files do not become
    // part of the project under test. The version in its name keeps two inner projects apart.
    Project inner = NewProject("Inner" + std::to_string(version));
    TPackageBuilder builder(path);
    ASSERT_TRUE(builder.MakeHeaderSegment(inner.file).IsOk());
    ASSERT_TRUE(builder.MakeSegment0(inner.file).IsOk());
    ASSERT_TRUE(builder.MakeSegment1(inner.folder).IsOk());
    ASSERT_TRUE(builder.MakeSegment2(inner.folder).IsOk());
    // The builder's own header serves for version 2. For another version the header segment in the
    // scratch folder is replaced, which has to happen after MakeHeaderSegment has written it and
    // before WritePackage puts the package together.
    if (version != 2) {
        TFilePackageHeader header;
        header.SetFileName(inner.file);
        // The header is read from the project first, so that the version is the only value that
        // differs.
        header.ReadFromFile();
        header.m_header.m_nPackageVersion = version;
        ASSERT_TRUE(StorePackItem(builder.ScratchFolder() + "Header.seg", header).IsOk());
    }
    ASSERT_TRUE(builder.WritePackage().IsOk());
}

// Lists the folders, not the files, whose names start with Package in the temporary folder.
// Whichever builder made them, they count, so the tests call this when no builder of their own is
// alive.
std::vector<std::string> ScratchFolders()
{
    std::vector<std::string> list;
    ListFolderEntries(list, GetTEMPFolderPath(), "Package*", false, true);
    return list;
}

// Runs the check to its end on the runner's thread and returns its result. The job writes to
// result and findings through references, so both may be read only after Wait. The -1 stays if the
// job never ran, and no case expects it.
int RunCheck(RecordingHost& host, std::vector<TLogMessage>& findings)
{
    int result = -1;
    CJobRunner runner(host);
    // The host is passed to the job by the runner; the job uses that one and not the recording
    // host directly.
    EXPECT_TRUE(runner.Start([&](IJobHost& h) { result = CheckProject(h, true, &findings); }));
    EXPECT_FALSE(runner.Start([](IJobHost&) {}));   // busy already
    runner.Wait();
    return result;
}

}

TEST(CheckProject, ProjectsAndTheirFindings)
{
    struct Case
    {
        const char* name;
        // Changes the project in memory or on disk. The loop saves the items afterwards, so a case
        // need not do it.
        std::function<void(Project&)> arrange;
        int result;
        std::vector<std::string> texts;   // every finding between the two information lines
        std::vector<std::string> after;   // findings after the closing line
    };
    // The findings name folders and files by their full path, so the expected texts are put
    // together from the folder of this run.
    const std::string base = testsupport::ProcessFolder();
    const std::vector<Case> cases = {
        {"Clean", [](Project&) {}, 0, {}, {}},
        {"LicenceWithoutFile", [](Project& p) { p.segment.m_license.m_bUseDlg = 1; }, 1,
         {"Диалог «Диалог \"Лицензионное соглашение\"»: не найден файл «»!"}, {}},
        {"Splash", [](Project& p) {
             // Two files are named and only the second exists, so only the splash image is
             // reported. The help file also shows that a path stored with a backslash is found on
             // disk.
             p.segment.m_master.m_bUseSplash = 1;
             p.segment.m_master.m_strImageFile = "Other\\splash.bmp";
             p.segment.m_finish.m_strHelpFile = "Other\\finish.chm";
             WriteFile(p.folder + "/Other/finish.chm", "h");
         }, 1, {"Диалог «Настройка мастера»: не найден файл «Other\\splash.bmp»!"}, {}},
        {"Variables", [](Project& p) {
             // The first name starts with a digit and the second holds an underscore; abc1 keeps
             // the rule and brings no finding.
             p.segment.m_scenary.m_vars = {{"1abc", ""}, {"a_b", ""}, {"abc1", ""}};
         }, 1,
         {"Переменная “1abc”: имя переменной должно начинаться с буквы, и все последующие "
          "символы должны быть буквами или цифрами!",
          "Переменная “a_b”: имя переменной должно начинаться с буквы, и все последующие "
          "символы должны быть буквами или цифрами!"}, {}},
        {"FolderNames", [](Project& p) {
             // The comma and the quote are in nested folders, and each gets a finding, the outer
             // folder first. The hyphen in a-b is allowed.
             fs::create_directories(p.folder + "/Other/a,b/it's");
             fs::create_directories(p.folder + "/Other/a-b");
         }, 1,
         {"Папка “" + base + "FolderNames/Other/a,b”: имя не должно содержать запятых и кавычек!",
          "Папка “" + base + "FolderNames/Other/a,b/it's”: имя не должно содержать запятых и "
          "кавычек!"}, {}},
        {"SystemPackage", [](Project& p) {
             // A system package needs both repository versions, and neither is filled in. The
             // empty source version also differs from the 9 in the options, which adds the third
             // finding.
             p.header.m_header.m_bIsSystem = 1;
             p.segment.m_options.m_bCheckRepVer = 1;
             p.segment.m_options.m_strRepVer = "9";
         }, 1,
         {"Диалог «Заголовок пакета»: поле «Исходная версия репозитория» должно быть заполнено!",
          "Диалог «Заголовок пакета»: поле «Новая версия репозитория» должно быть заполнено!",
          "Значение поля «Исходная версия репозитория» в заголовке пакета не соответствует "
          "значению поля «Проверять версию репозитория» в настройках пакета!"}, {}},
        {"CheckAppsEmpty", [](Project& p) {
             // Both flags are raised with nothing behind them: no version to compare and no
             // application in the list.
             p.segment.m_options.m_bCheckApps = 1;
             p.segment.m_options.m_bCheckRepVer = 1;
         }, 1,
         {"Диалог «Опции пакета»: поле «Проверять версию репозитория» должно быть заполнено!",
          "Диалог «Опции пакета»: поднят флаг «Проверять наличие установленных приложений», "
          "но в списке не указано ни одного приложения!"}, {}},
        {"InstallType", [](Project& p) { p.segment.m_options.m_bAdmPerm = 0; }, 1, {},
         {"Выбранный тип инсталляции предполагает создание БД. Необходимо поднять флажок "
          "«Права администратора на SQL Server» в настройках пакета!"}},
        {"UpdateWithoutRights", [](Project& p) {
             // The same missing right as in the case before, but with install type 1 the check has
             // nothing to report.
             p.segment.m_options.m_bAdmPerm = 0;
             p.segment.m_database.m_nInstallType = 1;
         }, 0, {}, {}},
        {"NestedPackages", [](Project& p) {
             // The first file is a sound package with another version, the second cannot be
             // unpacked at all. They lead to different findings, and the second does not stop the
             // check.
             WriteNestedPackage(p.folder + "/Other/v1.qxi", 1);
             WriteFile(p.folder + "/Other/bad.qxi", "not a package");
         }, 1, {"Файл “Other/v1.qxi”: версия вложенного пакета не соответствует текущей версии!",
                "Ошибка распаковки файла Other/bad.qxi!\r\n"}, {}},
        {"ExportFiles", [](Project& p) { WriteFile(p.folder + "/Other/x.qxe", "garbage"); }, 1,
         {"Ошибка чтения заголовка файла экспорта: Other/x.qxe!"}, {}},
        {"Entries", [](Project& p) {
             // Two names that differ only in case can stand side by side here, and the finding
             // names the folder that holds them. A backslash is likewise an ordinary character in
             // a Linux file name.
             fs::create_directories(p.folder + "/Scripts/sub");
             WriteFile(p.folder + "/Scripts/sub/A.sql", "");
             WriteFile(p.folder + "/Scripts/sub/a.SQL", "");
             WriteFile(p.folder + "/Other/back\\slash", "");
             // A folder whose name is not in code page 1251, holding a link.
             const std::string odd = p.folder + "/BCP/\xE6\x97\xA5\xE6\x9C\xAC";
             fs::create_directories(odd);
             // The link is reported as an entry of its own, under its folder. The expected text is
             // split between the two question marks because two of them followed by a slash form a
             // trigraph, which older C++ reads as a backslash.
             fs::create_symlink("/etc/passwd", odd + "/link");
         }, 1,
         {"Папка “" + base + "Entries/Scripts/sub”: имена ",
          "“" + base + "Entries/Other/back\\slash”: имя содержит обратную косую черту",
          "“" + base + "Entries/BCP/??”: имя содержит",
          "“" + base + "Entries/BCP/?" "?/link”: символическая ссылка не может входить в пакет!"},
         {}},
        {"CopyOptions", [](Project& p) {
             // An empty field is COPY's defaults; the installer reads text files only.
             for (const auto& [group, with] : std::vector<std::pair<std::string, std::string>>{
                      {"Empty", ""}, {"Csv", "FORMAT csv"}, {"Binary", "FORMAT binary"},
                      {"Semicolon", "DELIMITER ';'"}, {"Letter", "DELIMITER 'x'"}})
                 WriteFile(p.folder + "/BCP/" + group + "/bcp.ini",
                           "[SectionBcpGroup]\r\nKeyGroupBcpWith=" + with + "\r\n");
         }, 1,
         {"Группа файлов BCP “Binary”: параметры COPY «FORMAT binary» не подходят установщику: "
          "читается только формат text!",
          "Группа файлов BCP “Csv”: параметры COPY «FORMAT csv» не подходят установщику: "
          "читается только формат text!",
          "Группа файлов BCP “Letter”: параметры COPY «DELIMITER 'x'» не подходят выгрузке: "
          "разделитель «x» недопустим в формате text!"}, {}},
        {"DefaultPassword", [](Project& p) { p.segment.m_login.m_strPassword = "pw"; }, 2,
         {"Диалог «Диалог \"Соединение с сервером\" »: пароль по умолчанию хранится в пакете "
          "открытым текстом!"}, {}},
    };
    // Each case gets a project named after it, so the files of one case are not seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = NewProject(c.name);
        c.arrange(project);
        // Many cases change only the items in memory; without this the check would read the
        // unchanged file.
        project.Save();
        RecordingHost host;
        host.project = project.file;
        std::vector<TLogMessage> findings;
        EXPECT_EQ(RunCheck(host, findings), c.result);
        EXPECT_FALSE(host.offGuiThread);
        EXPECT_FALSE(host.busy);
        // The two extra findings are the opening and the closing line. InstallType, with no texts
        // and one finding after the closing line, expects 0 + 1 + 2 = 3. The indexes below rely on
        // this count, so a mismatch ends the test and prints what was found.
        ASSERT_EQ(findings.size(), c.texts.size() + c.after.size() + 2) << [&] {
            std::string all;
            for (const TLogMessage& m : findings)
                all += m.m_strText + "\n";
            return all;
        }();
        // Every finding also becomes one line of the log.
        EXPECT_EQ(host.log.size(), findings.size());
        EXPECT_EQ(findings.front().m_nKind, TLogMessage::Information);
        EXPECT_NE(findings.front().m_strText.find(" Проверка корректности данных"),
                  std::string::npos);
        // The closing line follows the opening one and the expected texts: with one text it stands
        // at index 2.
        const TLogMessage& closing = findings[c.texts.size() + 1];
        EXPECT_NE(closing.m_strText.find("Проверка корректности данных завершена"),
                  std::string::npos);
        // Texts are matched by their beginning where a path or the system's text follows.
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const std::string& text = findings[i + 1].m_strText;
            EXPECT_EQ(text.substr(0, c.texts[i].size()), c.texts[i]) << text;
        }
        // These follow the closing line, so the first is at texts.size() + 2. They hold no path
        // and are compared whole.
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(findings[c.texts.size() + 2 + i].m_strText, c.after[i]);
        // The log is cleared after the operation begins and before the first line goes in, or the
        // opening line would be lost.
        EXPECT_EQ(host.calls.front(), "busy");
        EXPECT_EQ(host.calls[1], "begin Проверка корректности данных");
        EXPECT_EQ(host.calls[2], "clear");
        // The log line starts with the kind of its finding, compared over five characters. In a
        // case without findings, index 1 is the closing line, which is information.
        EXPECT_EQ(host.log[1].substr(0, 5), findings[1].m_nKind == 1 ? "ERROR"
                                                : findings[1].m_nKind == 2 ? "WARNI" : "INFO ");
    }
    // Covers the builders that made the nested packages as well as what the check used to open
    // them.
    EXPECT_TRUE(ScratchFolders().empty());
}

TEST(CompilePackage, SuccessLogsAsksAndLeavesNoScratchFolder)
{
    Project project = NewProject("Good");
    WriteFile(project.folder + "/Scripts/01.sql", "SELECT 1;");
    RecordingHost host;
    host.project = project.file;
    CJobRunner runner(host);
    ASSERT_TRUE(runner.Start([](IJobHost& h) { CompilePackage(h); }));
    runner.Wait();
    EXPECT_FALSE(host.offGuiThread);
    ASSERT_EQ(host.log.size(), 4u);
    // Seven characters: the host's server and database, six in all, and the space after them.
    EXPECT_EQ(host.log[0].substr(0, 7), "srv\\db ");
    EXPECT_NE(host.log[0].find("Компиляция проекта..."), std::string::npos);
    EXPECT_NE(host.log[3].find("Компиляция завершена успешно."), std::string::npos);
    // The one question comes at the end of a good build; the failing builds below ask nothing.
    ASSERT_EQ(host.questions.size(), 1u);
    // Saving comes right after the host is set busy, before the check and the build read the
    // project from its file.
    EXPECT_EQ(host.calls[1], "save");
    // The check's steps and the build's, each told beside the bar as it begins.
    EXPECT_EQ(host.steps, (std::vector<std::string>{
                              "Папки и файлы проекта", "Переменные сценария",
                              "Группы файлов BCP", "Файлы диалогов мастера",
                              "Заголовок и опции пакета", "Вложенные пакеты и файлы экспорта",
                              "Упаковка заголовка пакета", "Упаковка сегмента 0",
                              "Упаковка сегмента 1", "Упаковка сегмента 2",
                              "Запись пакета Install.qxi"}));
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(fs::exists(project.folder + "/Release/Install.qxi"));
    // Has to come before the reader below is made, because a builder creates a scratch folder of
    // its own when constructed.
    EXPECT_TRUE(ScratchFolders().empty());

    TPackageBuilder reader(project.folder + "/Release/Install.qxi");
    TFilePackageHeader header;
    EXPECT_TRUE(reader.ReadHeader(header).IsOk());
}

TEST(CompilePackage, FailuresLeaveNoPackage)
{
    // The last step shown is the one that failed, or the check's last before the build's.
    struct Case { const char* name; std::function<void(Project&, RecordingHost&)> arrange;
                  // The first is a part of the error line, not the whole of it. A null last step
                  // means that the job ended before it showed any.
                  const char* text; const char* lastStep; } cases[] = {
        {"NoScenario", [](Project& p, RecordingHost&) { fs::remove(p.folder + "/Scenary.txt"); },
         "Ошибка. Файл не найден.\r\nОшибка упаковки сегмента 2", "Упаковка сегмента 2"},
        {"ReleaseIsAFile", [](Project& p, RecordingHost&) {
             // A file now has the name of the output folder, so the folder cannot be made. This
             // stops the job between the check and the first step of the build.
             fs::remove_all(p.folder + "/Release");
             WriteFile(p.folder + "/Release", "");
         }, "Ошибка создания директории ", "Вложенные пакеты и файлы экспорта"},
        {"CheckFails", [](Project& p, RecordingHost&) {
             // This loop does not save after arranging, unlike the one for the check, so the case
             // writes its change itself.
             p.segment.m_scenary.m_vars = {{"1", ""}};
             p.Save();
         }, "Ошибка проверки корректности данных проекта", "Вложенные пакеты и файлы экспорта"},
        {"SaveFails", [](Project&, RecordingHost& h) { h.saveResult = false; },
         "Ошибка сохранения проекта", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = NewProject(std::string("Bad") + c.name);
        RecordingHost host;
        host.project = project.file;
        // The host is passed too, as a failed save is arranged there and not in the project.
        c.arrange(project, host);
        CJobRunner runner(host);
        ASSERT_TRUE(runner.Start([](IJobHost& h) { CompilePackage(h); }));
        runner.Wait();
        // Makes sure that the line before the last exists and is not the first one.
        ASSERT_GE(host.log.size(), 3u);
        // The log ends with the general message that the build was broken off, and the cause
        // stands just before it.
        const std::string& error = host.log[host.log.size() - 2];
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        EXPECT_NE(host.log.back().find("В ходе компиляции возникли ошибки. Компиляция прервана."),
                  std::string::npos);
        // The error box shows only the general message, once; the cause is left to the log.
        EXPECT_EQ(host.errors,
                  std::vector<std::string>{"В ходе компиляции возникли ошибки. Компиляция прервана."});
        EXPECT_TRUE(host.questions.empty());
        if (c.lastStep) {
            ASSERT_FALSE(host.steps.empty());
            EXPECT_EQ(host.steps.back(), c.lastStep);
        } else {
            EXPECT_TRUE(host.steps.empty());
        }
        // Either the file or its whole folder may be missing here: where Release is a plain file,
        // the path cannot be reached at all.
        EXPECT_FALSE(TPath(project.folder + "/Release/Install.qxi").FileExists().IsOk());
        EXPECT_TRUE(ScratchFolders().empty());
    }
}

// A project file that states more variables than it holds is damaged: it does not open,
// and the check, which every build runs first, fails on it.
TEST(ProjectFiles, ADamagedVariablesCountIsReportedOnOpenAndByTheCheck)
{
    Project project = NewProject("DamagedCount");
    project.segment.m_scenary.m_vars = {{"a", "1"}};
    project.Save();
    // The file opens before it is changed, so the failure below comes from the count alone.
    EXPECT_TRUE(CheckProjectFile(project.file).IsOk());
    std::string text = ReadFile(project.file);
    const std::string key = "KeyVariablesCount=1";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    // The line stays well formed and only its number no longer agrees with the single variable
    // stored.
    text.replace(at, key.size(), "KeyVariablesCount=1000000000");
    WriteFile(project.file, text);

    const std::string damaged = "Ошибка некорректное число переменных пакета: файл поврежден";
    EXPECT_EQ(CheckProjectFile(project.file).m_text, damaged);
    RecordingHost host;
    host.project = project.file;
    std::vector<TLogMessage> findings;
    EXPECT_EQ(RunCheck(host, findings), 1);
    // The opening line, the damage and the closing line: the check adds no findings from the rest
    // of a file it could not read properly.
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[1].m_nKind, TLogMessage::Error);
    EXPECT_EQ(findings[1].m_strText, damaged);
}

TEST(ProjectFiles, NewAndOpen)
{
    std::string path;
    // Neither folder of deep/er exists yet, so the call has to make the parents as well.
    ASSERT_TRUE(CreateProjectFiles(testsupport::ProcessFolder() + "deep/er", "P", path).IsOk());
    for (const char* sub : {"Release", "BCP", "Other", "Scripts"})
        EXPECT_TRUE(fs::is_directory(ProjectFolderOf(path) + "/" + sub)) << sub;
    EXPECT_TRUE(CheckProjectFile(path).IsOk());
    std::string again;
    // The project already exists, and a second call with the same name must refuse it.
    EXPECT_FALSE(CreateProjectFiles(testsupport::ProcessFolder() + "deep/er", "P", again).IsOk());

    TProjectItemRoot root;
    root.SetFileName(path);
    root.ReadFromFile();
    EXPECT_EQ(root.GetCaption(), "Проект \"P\"");
    root.m_strComment = "a\r\nb";
    root.m_strLabel = "quor_install_pack";
    ASSERT_TRUE(root.WriteToFile());
    EXPECT_EQ(CheckProjectFile(path).m_text, "Ошибка некорректная метка пакета");
    // The label is put back first, so that the version is the only thing wrong in the next check.
    root.m_strLabel = TPackRoot::DefaultLabel;
    root.m_nVersion = 0;
    ASSERT_TRUE(root.WriteToFile());
    EXPECT_EQ(CheckProjectFile(path).m_text, "Ошибка некорректная версия пакета");
    EXPECT_EQ(CheckProjectFile(path + "x").m_text, "Ошибка " + path + "x файл не найден");

    TProjectItemScenary scenario;
    scenario.SetFileName(path);
    // The scenario text has a file of its own, whose path must be set before writing. The item
    // that loads it below is given the same path by hand before it reads.
    scenario.m_strScenaryFile = ProjectFolderOf(path) + "/Scenary.txt";
    scenario.m_strText = "шаг 1\r\nшаг 2";
    // Two values far apart, so that font data that was cut short or shifted would not compare
    // equal.
    scenario.m_font[0] = 0xF4;
    scenario.m_font[59] = 0x01;
    ASSERT_TRUE(scenario.WriteToFile());
    TProjectItemScenary loaded;
    loaded.SetFileName(path);
    loaded.m_strScenaryFile = scenario.m_strScenaryFile;
    loaded.ReadFromFile();
    EXPECT_EQ(loaded.m_strText, scenario.m_strText);
    EXPECT_EQ(loaded.m_font, scenario.m_font);
}
