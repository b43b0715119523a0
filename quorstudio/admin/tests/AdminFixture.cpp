// The administration tests' designer start, boxes, progress and ending.
#include "AdminFixture.h"

#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>

namespace admintest {

CountingProgress::CountingProgress() : m_before(ui::CurrentProgressSink())
{
    ui::SetProgressSink(this);
}

CountingProgress::~CountingProgress()
{
    ui::SetProgressSink(m_before);
}

int CountingProgress::Begin(const ui::ProgressRecord& record)
{
    captions.push_back(record.text);
    return 1;
}

int CountingProgress::AskStop()
{
    return stopAtPass > 0 && static_cast<int>(captions.size()) >= stopAtPass;
}

void DesignerFixture::SetUp()
{
    studiotest::PrepareRepository();
    quordata::SetEndProgramFunction([this] { ++endings; });
    const studiotest::Start start = studiotest::StartDesigner(app, studiotest::LoginArguments());
    ASSERT_TRUE(start.started) << start.errors;
    progress = std::make_unique<CountingProgress>();
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
        boxes.push_back(box.text);
        return box.buttons.empty() ? IDOK : box.buttons.front();
    });
}

void DesignerFixture::TearDown()
{
    ui::SetMessageBoxHook({});
    progress.reset();
    quordata::SetEndProgramFunction({});
    quordata::ResetLostLinkReport();
    app.ExitInstance();
}

bool DesignerFixture::HasBox(const std::string& text) const
{
    return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
}

}
