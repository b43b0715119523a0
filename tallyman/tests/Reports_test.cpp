// Reports: the preview through the host's slot, and the texts the RTF and text writers
// make of a report's pieces.
#include "BuiltinTests.h"

#include "ReportOutput.h"

namespace {

using namespace ztest;

// The preview: every piece goes to the host's slot 1 (line feeds as CR, the last one
// dropped) until the host refuses with -216.
std::vector<std::string> g_preview;
// What Preview returns to the library: 0 accepts a piece, -216 refuses it.
int g_previewAnswer = 0;

// Marks a piece with "?" when its flag is not 1, so a wrong flag shows up in the comparison of
// texts.
int Preview(const char* text, int flag)
{
    g_preview.push_back(std::string(text) + (flag == 1 ? "" : "?"));
    return g_previewAnswer;
}

TEST_F(Builtins, PreviewReportsGoToTheHost)
{
    ZTestHost host;
    host.m_host.reportOutput = &Preview;
    g_preview.clear();
    g_previewAnswer = 0;
    ProgramRun run = RunProgram(host, "{ number r; r = ropen(\"Отчёт\", \"\") * 1000;\n"
                                      "  r = r + rput(\"строка %d\\nещё\\n\", 1) * 100;\n"
                                      "  r = r + ropen(\"Другой\", \"rtf\") * 10; rclose();\n"
                                      "  return r + ropen(\"Второй\", \"PRV поля\"); }");
    // Each call's result has its own decimal digit: the three ropen calls give 1 and rput gives 2.
    // "Другой" never reaches the host because a report is already open; the empty piece comes from
    // rclose.
    EXPECT_EQ(run.value, 1211);
    EXPECT_EQ(g_preview, (std::vector<std::string>{"Отчёт", "строка 1\rещё", "", "Второй"}));
    // The settings of a preview are the host's statement, the whole text.
    EXPECT_EQ(host.m_statements, std::vector<std::string>{"PRV поля"});
    g_preview.clear();
    g_previewAnswer = -216;
    // "Второй" is still open from the previous run, so rput works without ropen. After "a" is
    // refused, "b" and "x" are not sent and ropen gives -1; rclose clears the refusal, so "y" goes
    // out and returns 1.
    run = RunProgram(host, "{ number r;"
                           " r = rput(\"a\") * 100 + rput(\"b\") * 10 + ropen(\"x\", \"\");"
                           " rclose(); return r + ropen(\"y\", \"\") * 1000; }");
    EXPECT_EQ(run.value, 1000 - 1);
    EXPECT_EQ(g_preview, (std::vector<std::string>{"a", "", "y"}));
    // Closes "y", which would otherwise still be open in the next run.
    RunProgram(host, "{ rclose(); return 0; }");
    host.m_host.reportOutput = nullptr;
    run = RunProgram(host, "{ ropen(\"t\", \"\"); return rput(\"a\"); }");
    EXPECT_EQ(run.value, 0);
    ExpectShown(run.output, {"Отчет на просмотр недоступен"});
    RunProgram(host, "{ rclose(); return 0; }");
}

TEST(ReportText, RtfCodes)
{
    // Sizes are doubled into RTF half-points, so \8T8 gives \fs16. A decimal code keeps an escaped
    // backslash before its character, and \123 also escapes the brace it yields.
    const struct
    {
        const char* text;
        const char* rtf;
    } cases[] = {
        {"{a}\\b", "\\{a\\}\\\\b"},
        {"Я\r\n", "\\'df\\par\n\\par\n"},
        {"\\8Bж\\8b", "\\b\n\\'e6\\b0\n"},
        {"\\8I\\8U\\8S\\8i\\8u\\8s", "\\i\n\\ul\n\\strike\n\\i0\n\\ulnone\n\\strike0\n"},
        {"\\8A12x\\8c\\8T8", "\\f1\\fs24\nx\\f2\n\\f3\\fs16\n"},
        {"\\8PL3x\\8pr\\8PC", "\\pard\\ql\nx\\pard\\qr\n\\pard\\qc\n"},
        {"\\8OL\\8op", "\\lndscpsxn\\pgwsxn16840\\pghsxn11907\n\\lndscpsxn\\pghsxn16840\\pgwsxn"
                       "11907\\marglsxn567\\margrsxn851\\margtsxn1134\n"},
        {"\\12\\65B", "\\page\n\\\\AB"},
        {"\\8Z\\8Px\\8Oy", "\\\\8Z\\\\8P\\\\8O"},
        {"\\8R{\\b ж}\r", "{\\b \\'e6}\r"},
        {"\\123", "\\\\\\{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zreport::RtfText(c.text), c.rtf);
    }
    EXPECT_EQ(zreport::RtfText("{"), "\\{") << "raw mode ends with its text";
    EXPECT_EQ(zreport::RtfHeader().size(), 739u);
    // Unlike RtfText, this drops the backslash of a decimal code. Code 300 wraps to its low byte,
    // 300 - 256 = 44, a comma, while the unknown \x stays as written.
    EXPECT_EQ(zreport::PlainText("a\r\nb\\65\\x\\300"), std::string("a\n\nbA\\x,"));
}

}
