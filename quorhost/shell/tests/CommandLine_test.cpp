// The runtime's command line: the switches as one table, documents and "/" paths, and the
// passwords: blanked in the argument memory, or read from an inherited descriptor that no
// child started later sees.
#include <shell/CRunCommandLineInfo.h>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Arguments in writable memory, as a process gets them.
class Arguments
{
public:
    explicit Arguments(std::vector<std::string> arguments)
    {
        // The program name takes index 0, as in main, so the first argument given by a test is at
        // index 1.
        m_storage.push_back("QuorHost");
        for (std::string& argument : arguments)
            m_storage.push_back(std::move(argument));
        // Pointers are taken once all strings are in place. A push_back can move the strings to
        // new memory, and short ones keep their bytes inside the object, so earlier pointers would
        // dangle.
        for (std::string& argument : m_storage)
            m_pointers.push_back(argument.data());
        // argv ends with a null pointer, which Count does not include.
        m_pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(m_storage.size()); }
    char** Vector() { return m_pointers.data(); }
    // The bytes of one argument as they now stand, up to its original length.
    std::string Raw(int index) const { return m_storage[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::string> m_storage;
    // Points into m_storage, so that vector must not grow or be replaced after the constructor.
    std::vector<char*> m_pointers;
};

// The defaults describe a command line without switches. A case names just the fields it changes,
// but the test compares all of them, so a switch that spills into another field is noticed.
struct Expected
{
    std::string file, dataSource, thread, module, traceFile, password, user, wallpaper,
        startScript, title, zoom;
    bool trace = false;
    std::uint32_t traceFlags = 0;
    bool reload = false, odbcTrace = false;
    std::uint32_t odbcMask = 0;
    bool developer = false, permissionMessages = false, permissionTrace = false,
         terminal = false;
};

struct Case
{
    const char* name;
    std::vector<std::string> arguments;
    Expected expected;
};

// Starts from the defaults and applies the changes of one case. A plain function pointer is enough
// because the lambdas capture nothing.
Expected With(void (*fill)(Expected&))
{
    Expected expected;
    fill(expected);
    return expected;
}

TEST(CommandLine, SwitchesAsTheRuntimeReadsThem)
{
    // A switch is one letter, alone or followed by a colon. That is why "/m:SALES" sets the module
    // while "/m/a.rtf" is a document, and why "-Mx" does nothing.
    const Case cases[] = {
        {"slash and dash alike", {"/m:SALES"}, With([](Expected& e) { e.module = "SALES"; })},
        {"dash", {"-M:SALES"}, With([](Expected& e) { e.module = "SALES"; })},
        {"lower-case letter", {"-d:Склад"}, With([](Expected& e) { e.dataSource = "Склад"; })},
        {"longer without colon ignored", {"-Mx"}, Expected{}},
        {"empty module", {"-M:"}, Expected{}},
        {"flags", {"-C", "/G", "-H", "-V", "-X"}, With([](Expected& e) {
             // Five switches and five flags are checked together. This case does not show which
             // switch sets which flag.
             e.developer = e.permissionMessages = e.terminal = e.permissionTrace = true;
             e.reload = true;
         })},
        {"texts", {"-U:ivan", "-R:start.sql", "-T:Склад 2", "-W:/img/a.png", "-O:my.TRC",
                   "-Z:120,80", "-J:DSN=x"},
         With([](Expected& e) {
             e.user = "ivan";
             e.startScript = "start.sql";
             e.title = "Склад 2";
             e.wallpaper = "/img/a.png";
             e.traceFile = "my.TRC";
             e.zoom = "120,80";
             e.thread = "DSN=x";
         })},
        {"-Y alone", {"-Y"}, With([](Expected& e) { e.odbcTrace = true; })},
        {"-Y:2", {"-Y:2"}, With([](Expected& e) { e.odbcMask = 2; })},
        {"-Y:2 then -Y:1", {"-Y:2", "-Y:1"}, With([](Expected& e) {
             // The masks add up: 2 | 1 gives 3. The value 1 also turns the trace on, as a bare -Y
             // does, though a bare -Y leaves the mask at 0.
             e.odbcMask = 3;
             e.odbcTrace = true;
         })},
        {"-Q hexadecimal", {"-Q:0x0804"}, With([](Expected& e) {
             e.trace = true;
             e.traceFlags = 0x804;
         })},
        {"-Q with a document", {"-Q:2report.rtf"}, With([](Expected& e) {
             // The number ends at the first character that is no hexadecimal digit. 'r' is none,
             // so "2report.rtf" splits into 2 and "report.rtf".
             e.trace = true;
             e.traceFlags = 2;
             e.file = "report.rtf";
         })},
        {"-Q read in base 16", {"-Q:2abc.rtf"}, With([](Expected& e) {
             // 'a', 'b' and 'c' are hexadecimal digits, so they join the number and just ".rtf" is
             // left as the document.
             e.trace = true;
             e.traceFlags = 0x2ABC;
             e.file = ".rtf";
         })},
        {"-Q without quotes", {"-Q:0x1880\"a b.rtf\""}, With([](Expected& e) {
             // The quote ends the number. Without it the 'a' of the file name would be read as one
             // more digit.
             e.trace = true;
             e.traceFlags = 0x1880;
             e.file = "a b.rtf";
         })},
        {"a document", {"report.rtf"}, With([](Expected& e) { e.file = "report.rtf"; })},
        {"a later -Q replaces it", {"report.rtf", "-Q:2other.rtf"}, With([](Expected& e) {
             e.trace = true;
             e.traceFlags = 2;
             e.file = "other.rtf";
         })},
        {"a -Q without a file keeps it", {"report.rtf", "-Q:0x10"}, With([](Expected& e) {
             e.trace = true;
             e.traceFlags = 0x10;
             e.file = "report.rtf";
         })},
        {"an absolute path is a document", {"/home/u/a.rtf"},
         With([](Expected& e) { e.file = "/home/u/a.rtf"; })},
        {"a one-letter folder is a document", {"/m/a.rtf"},
         With([](Expected& e) { e.file = "/m/a.rtf"; })},
        {"letters outside the table", {"-A:1", "-B", "-[:x", "-E:1", "-F", "-I"}, Expected{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects are new for each case, because parsing can overwrite the arguments and the
        // results add up in info.
        Arguments arguments(c.arguments);
        CRunCommandLineInfo info;
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        const Expected& e = c.expected;
        EXPECT_EQ(info.m_strFileName, e.file);
        EXPECT_EQ(info.m_strDataSource, e.dataSource);
        EXPECT_EQ(info.m_strThreadConnect, e.thread);
        EXPECT_EQ(info.m_strModule, e.module);
        EXPECT_EQ(info.m_strTraceFile, e.traceFile);
        EXPECT_EQ(info.m_strPassword, e.password);
        EXPECT_EQ(info.m_strUser, e.user);
        EXPECT_EQ(info.m_strWallpaper, e.wallpaper);
        EXPECT_EQ(info.m_strStartScript, e.startScript);
        EXPECT_EQ(info.m_strTitle, e.title);
        EXPECT_EQ(info.m_strZoom, e.zoom);
        EXPECT_EQ(info.m_bTrace, e.trace);
        EXPECT_EQ(info.m_traceFlags, e.traceFlags);
        EXPECT_EQ(info.m_bReload, e.reload);
        EXPECT_EQ(info.m_bOdbcTrace, e.odbcTrace);
        EXPECT_EQ(info.m_odbcTraceMask, e.odbcMask);
        EXPECT_EQ(info.m_bDeveloperMode, e.developer);
        EXPECT_EQ(info.m_bPermissionMessages, e.permissionMessages);
        EXPECT_EQ(info.m_bPermissionTrace, e.permissionTrace);
        EXPECT_EQ(info.m_bTerminalMode, e.terminal);
    }
}

TEST(CommandLine, PasswordsAreBlankedInTheArgumentMemoryAndWarnedOfOnce)
{
    // In the connect string the braces enclose the password: the ';' inside belongs to it and "}}"
    // stands for one brace. It therefore ends at the single '}' before ";APP=z".
    Arguments arguments({"-U:ivan", "-P:тайна", "-J:DSN=x;UID=y;PWD={a;b}}c};APP=z", "-M:M"});
    CRunCommandLineInfo info;
    testing::internal::CaptureStderr();
    info.ParseCommandLine(arguments.Count(), arguments.Vector());
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(info.m_strPassword, "тайна");
    // The parsed values stay complete. The blanking concerns just the argument memory.
    EXPECT_EQ(info.m_strThreadConnect, "DSN=x;UID=y;PWD={a;b}}c};APP=z");
    EXPECT_EQ(std::string(arguments.Vector()[2]), "-P:");
    // Read as a C string the argument ends at the first zero, so the raw bytes are compared as
    // well. strlen counts bytes, not letters, and each of them must be zero.
    EXPECT_EQ(arguments.Raw(2), std::string("-P:") + std::string(std::strlen("тайна"), '\0'));
    EXPECT_EQ(arguments.Raw(3).find("a;b"), std::string::npos);
    EXPECT_EQ(std::string(arguments.Vector()[3]), "-J:DSN=x;UID=y;PWD=");
    // The text after the password survives behind the zeros, which shows that the blanking stopped
    // at the closing brace.
    EXPECT_NE(arguments.Raw(3).find(";APP=z"), std::string::npos);
    EXPECT_EQ(std::string(arguments.Vector()[1]), "-U:ivan");
    // Each warning ends in a newline, so counting newlines counts warnings. Two passwords were
    // given, yet one line is expected.
    std::size_t count = 0;
    for (std::size_t at = warnings.find('\n'); at != std::string::npos;
         at = warnings.find('\n', at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << warnings;
    EXPECT_NE(warnings.find("QUOR_PASSWORD_FD"), std::string::npos);
}

TEST(CommandLine, APasswordFromADescriptorLeavesNothingForChildren)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The password is the first line without its newline. The ';' and '}' in it are kept as they
    // are, and the second line is ignored.
    const std::string secret = "пароль;с}скобкой\nnext line\n";
    ASSERT_EQ(write(pipeEnds[1], secret.data(), secret.size()),
              static_cast<ssize_t>(secret.size()));
    // With the writing end closed, a reader meets the end of the data instead of waiting for more.
    close(pipeEnds[1]);
    const int descriptor = pipeEnds[0];
    setenv("QUOR_PASSWORD_FD", std::to_string(descriptor).c_str(), 1);

    Arguments arguments({"-U:ivan", "-M:SALES"});
    CRunCommandLineInfo info;
    info.ParseCommandLine(arguments.Count(), arguments.Vector());
    EXPECT_EQ(info.m_strPassword, "пароль;с}скобкой");
    // The variable is removed from the environment, as a child process would otherwise inherit it.
    EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
    // F_GETFD fails with -1 for a number that is not an open descriptor.
    EXPECT_EQ(fcntl(descriptor, F_GETFD), -1) << "the descriptor is closed";

    // A child started after parsing looks for both traces. It prints "none" if the variable is
    // unset and "closed" if the descriptor number is missing under /proc/self/fd, which requires
    // Linux. The single quotes leave the variable to the inner shell.
    const std::string command = "sh -c 'echo ${QUOR_PASSWORD_FD:-none}; test -e /proc/self/fd/"
        + std::to_string(descriptor) + " && echo open || echo closed'";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char buffer[128] = {};
    std::string output;
    while (fgets(buffer, sizeof buffer, child))
        output += buffer;
    pclose(child);
    EXPECT_EQ(output, "none\nclosed\n");
}

}
