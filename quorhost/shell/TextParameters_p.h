// Text values bound as statement parameters: the buffers stay put while the statement runs.
#pragma once
#include <quordata/CArrayPointParam.h>

#include <sql.h>
#include <sqlext.h>

#include <deque>
#include <string>
#include <string_view>

namespace shell {

class TextParameters
{
public:
    void Add(CArrayPointParam& parameters, const char* name, std::string_view value)
    {
        std::string& buffer = m_buffers.emplace_back(value);
        buffer.push_back('\0');
        // The list takes the block of texts itself, one text of the buffer's width here.
        parameters.AddParam(name, reinterpret_cast<char**>(buffer.data()), buffer.size(),
                            SQL_VARCHAR, SQL_PARAM_INPUT);
    }

private:
    std::deque<std::string> m_buffers;
};

}
