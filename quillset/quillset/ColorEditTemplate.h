// The code files' document template (string 18270, extensions ".sql;.x;.z;.cpp;.c;.h"):
// code documents in code frames with code views.
#pragma once
#include <quillset/CMultiDocTemplateEx.h>

#include <cstdint>
#include <memory>

std::unique_ptr<CMultiDocTemplateEx> CreateColorEditTemplate(std::uint32_t id = 18270);
