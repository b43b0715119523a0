// What the help module needs of the help-file reader and the help window, behind one
// interface that the program registers (the reader and window of the platform's help
// layer); without one, unpacking and showing help fail.
#pragma once
#include <string>

namespace quorguide {

class HelpPlatform
{
public:
    virtual ~HelpPlatform() = default;
    // Writes every file of the help file at `helpFile` into `folder`, keeping its
    // sub-folders; false when the file cannot be read or a file cannot be written.
    virtual bool ExtractAll(const std::string& helpFile, const std::string& folder) = 0;
};

// The caller keeps it alive while it is registered; null removes it.
void SetHelpPlatform(HelpPlatform* platform);
HelpPlatform* CurrentHelpPlatform();

}
