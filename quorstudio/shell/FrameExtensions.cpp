// The extensions of the main frame.
#include "shell/FrameExtensions.h"

#include <vector>

namespace quorstudio {

namespace {

std::vector<FrameExtension>& Extensions()
{
    static std::vector<FrameExtension> extensions;
    return extensions;
}

}

void AddFrameExtension(FrameExtension extension)
{
    Extensions().push_back(extension);
}

void RunFrameExtensions(CMainFrame& frame)
{
    for (FrameExtension extension : Extensions())
        extension(frame);
}

}
