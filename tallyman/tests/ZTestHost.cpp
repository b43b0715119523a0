// The test host of the Z library.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <cstring>

ZTestHost* ZTestHost::s_active = nullptr;

ZTestHost::ZTestHost()
{
    s_active = this;
    m_host.runSql = &ZTestHost::RunSql;
    ZEnvironment::SetCurrent(this);
}

ZTestHost::~ZTestHost()
{
    if (s_active == this)
        s_active = nullptr;
    ZEnvironment::SetCurrent(nullptr);
}

int ZTestHost::RunSql(const char* text)
{
    if (s_active != nullptr)
        s_active->m_statements.emplace_back(text);
    return 0;
}

int ZTestHost::Information(bool, int boxType, const std::string& text)
{
    m_output += text;
    m_output += '\n';
    return boxType != 0 ? 6 : 1;
}

void ZTestHost::DebugWrite(bool, const std::string& text)
{
    m_output += "debug: " + text + "\n";
}

bool ZTestHost::ImportCompiled(const std::string& module, ZCompiledCode& code)
{
    const auto it = m_compiled.find(module);
    if (it == m_compiled.end())
        return false;
    code = it->second;
    return true;
}

double ZTestHost::RunCompiled(const std::string& specification,
                              const std::vector<std::string>& arguments, Z2VM* parent)
{
    ZCompiledCode code;
    if (!ImportCompiled(specification, code)) {
        Information(false, 0, "z: отсутствует скрипт " + specification);
        return 0;
    }
    Z2VM machine(specification.c_str(), code.data(), static_cast<std::int32_t>(code.size()), parent, this);
    machine.setParams(arguments);
    return machine.run();
}

double ZTestHost::RunSource(const std::string& specification,
                            const std::vector<std::string>& arguments, Z2VM* parent)
{
    const auto it = m_sources.find(specification);
    if (it == m_sources.end()) {
        Information(false, 0, "z: отсутствует скрипт " + specification);
        return 0;
    }
    return RunSourceText(it->second, arguments, parent);
}

double ZTestHost::CompileToStore(const std::string& source, const std::string& target,
                                 int flags)
{
    m_compilations.push_back({source, target, flags});
    const auto it = m_sources.find(source);
    if (it == m_sources.end())
        return 1;
    return static_cast<double>(AddModule(target, it->second).size());
}

void ZTestHost::LoadExternalConstants(TZExtConstTable& table)
{
    ZEnvironment::LoadExternalConstants(table);
    table.add("ВНЕШНЯЯ", 77, 1);
}

std::string ZTestHost::TraceFilePath(const std::string& machineName)
{
    return m_traceFolder + machineName + ".dbg";
}

ZCompiledCode ZTestHost::CodeImage(const std::vector<std::uint8_t>& code, int globalCells)
{
    // This module's record, then the ends of the three sections.
    const std::uint8_t sections[] = {'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 't', 0, 0, 0, 0};
    ZCompiledCode image(zcode::HeaderSize + sizeof sections + code.size(), 0);
    std::memcpy(image.data() + zcode::HeaderSize, sections, sizeof sections);
    if (!code.empty())
        std::memcpy(image.data() + zcode::HeaderSize + sizeof sections, code.data(), code.size());
    zcode::Header header;
    header.codeLength = static_cast<std::int32_t>(code.size());
    header.globalCells = globalCells;
    header.codeOffset = static_cast<std::int32_t>(zcode::HeaderSize + sizeof sections);
    header.importOffset = header.codeOffset - 2;
    header.typeOffset = header.codeOffset - 1;
    zcode::WriteHeader(image.data(), header);
    return image;
}

std::vector<std::string> ZTestHost::AddModule(const std::string& name, const std::string& source)
{
    TZCompiler compiler(name.c_str(), source.c_str(), 200000, this);
    if (compiler.compile(nullptr, nullptr, 40000) != 0)
        return compiler.errors();
    m_compiled[name] = compiler.code();
    return {};
}

ZTestHost::Result ZTestHost::Run(const std::string& source, const std::string& name)
{
    Result result;
    m_output.clear();
    TZCompiler compiler(name.c_str(), source.c_str(), 200000, this);
    compiler.compile(nullptr, nullptr, 40000);
    result.errors = compiler.errors();
    result.warnings = compiler.warnings();
    result.code = compiler.code();
    if (compiler.errorCount() == 0) {
        Z2VM machine(name.c_str(), result.code.data(), static_cast<std::int32_t>(result.code.size()), nullptr, this);
        result.value = machine.run();
    }
    result.output = m_output;
    return result;
}
