// Office Open XML packages as zip files through libzip: the parts of a package by name,
// read whole and written whole (a package on disk is replaced only once it is complete).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace office {

// The parts in their order in the package; names are the zip's ("word/document.xml").
struct Package
{
    std::vector<std::pair<std::string, std::string>> parts;

    // The part's bytes, or null when the package has none of that name.
    const std::string* Find(const std::string& name) const;
    // Replaces the part, or adds it at the end.
    void Set(const std::string& name, std::string bytes);
};

// Paths are UTF-8, as the OS takes them. False with a text saying why (code page 1251).
bool ReadPackage(const std::string& path, Package& package, std::string& error);
bool WritePackage(const std::string& path, const Package& package, std::string& error);

// The text for XML character data and attribute values: code page 1251 into UTF-8, the
// five markup characters escaped, characters XML cannot hold left out.
std::string XmlText(std::string_view cp1251);

}
