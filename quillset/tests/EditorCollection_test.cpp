// The library's entry points: the templates made once on first use, the host's rich-text
// template, the registration order, and the start that puts the rich-text template in.
#include "QuillsetTest_p.h"

#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CHtmlDocument.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/EditorCollection.h>

#include <ui/Documents.h>

#include <QTextEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using EditorCollectionTest = quillsettest::MdiWindowTest;

std::vector<std::uint32_t> RegisteredIds()
{
    std::vector<std::uint32_t> ids;
    for (CDocTemplate* docTemplate : ui::DocTemplates())
        ids.push_back(docTemplate->GetResourceId());
    return ids;
}

// The templates are the process's: one test walks their whole life.
TEST_F(EditorCollectionTest, TemplatesAreMadeOnceAndRegisteredInTheirOrder)
{
    const std::vector<CDocTemplate*> before = ui::DocTemplates();
    ASSERT_TRUE(before.empty());

    CMultiDocTemplateEx* editor = GetTemplateEditor(500);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetResourceId(), 500u);
    EXPECT_EQ(GetTemplateEditor(0), editor);

    // The host's rich-text template goes in before anybody asks for one, and only once.
    CMultiDocTemplateEx hostRtf(7000, nullptr, nullptr, nullptr);
    EXPECT_EQ(SetTemplateRTF(&hostRtf), 1);
    CMultiDocTemplateEx other(7001, nullptr, nullptr, nullptr);
    EXPECT_EQ(SetTemplateRTF(&other), 0);
    EXPECT_EQ(GetTemplateRTF(), &hostRtf);

    EXPECT_TRUE(InitEditorCollection("EditorsINI\\"));
    EXPECT_EQ(RegisteredIds(), std::vector<std::uint32_t>({7000}));   // not added twice
    ui::RemoveDocTemplate(&hostRtf);
    CreateAllEditorsTempl();
    EXPECT_EQ(RegisteredIds(),
              std::vector<std::uint32_t>({7000, 18270, 18251, 18272, 18272, 18256, 500}));
    EXPECT_NE(GetTemplateVCompare(), GetTemplateHCompare());

    // The HTML view's window shows a page.
    const std::string page = WriteTestFile("page.html",
        "<html><head><title>\xD1\xEF\xF0\xE0\xE2\xEA\xE0</title></head><body>\xD2\xE5\xEA\xF1\xF2</body></html>");
    auto* html = dynamic_cast<CHtmlDocument*>(GetTemplateHTMLView()->OpenDocumentFile(page.c_str()));
    ASSERT_NE(html, nullptr);
    ASSERT_NE(html->GetView(), nullptr);
    EXPECT_EQ(html->GetView()->TextWidget().toPlainText(), QStringLiteral(u"Текст"));
    EXPECT_EQ(html->GetView()->GetLocationName(), "Справка");

    ExitEditorCollection();
    CloseFrames();
    for (CDocTemplate* docTemplate : std::vector<CDocTemplate*>(ui::DocTemplates()))
        ui::RemoveDocTemplate(docTemplate);
}

}
