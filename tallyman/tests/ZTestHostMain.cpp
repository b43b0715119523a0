// Command-line test host: compiles a Z source file (UTF-8 on disk, code page 1251 inside)
// and runs it, printing what the program shows, the statements it hands to the host, the
// errors, the warnings and the result.
#include "ZTestHost.h"

#include <text/Cp1251.h>

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ZTestHostMain source.z [module.z ...]\n");
        return 2;
    }
    ZTestHost host;
    auto read = [](const char* path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = text::Utf8ToCp1251(buffer.str());
        return true;
    };
    // Modules named after the program, in order, so later ones may import earlier ones.
    for (int i = 2; i < argc; ++i) {
        std::string source;
        if (!read(argv[i], source)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        std::string name = argv[i];
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.resize(dot);
        for (const std::string& error : host.AddModule(name, source))
            std::printf("%s: %s\n", name.c_str(), text::Cp1251ToUtf8(error).c_str());
    }
    std::string source;
    if (!read(argv[1], source)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const ZTestHost::Result result = host.Run(source, "main");
    std::fputs(text::Cp1251ToUtf8(result.output).c_str(), stdout);
    for (const std::string& statement : host.m_statements)
        std::printf("SQL: %s\n", text::Cp1251ToUtf8(statement).c_str());
    for (const std::string& error : result.errors)
        std::printf("%s\n", text::Cp1251ToUtf8(error).c_str());
    for (const std::string& warning : result.warnings)
        std::printf("%s\n", text::Cp1251ToUtf8(warning).c_str());
    if (result.errors.empty())
        std::printf("result: %.13g\n", result.value);
    return result.errors.empty() ? 0 : 1;
}
