// The names the installer fills itself: a package variable must not take one of them.
#pragma once
#include <string>
#include <vector>

class TBuiltInNames
{
public:
    // Each replaces its own list with the installer's names, in their fixed order.
    void LoadConstants();
    void LoadVariables();

    std::vector<std::string> m_constants;
    std::vector<std::string> m_variables;
};
