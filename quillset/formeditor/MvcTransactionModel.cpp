// The undo and redo stacks.
#include "quillset/MvcTransactionModel.h"

// Keeps executed commands on an undo stack and moves them to a redo stack and back, with each
// command owned by one stack at a time.
MvcCommand::~MvcCommand() = default;

MvcTransactionModel::MvcTransactionModel() = default;

MvcTransactionModel::~MvcTransactionModel() = default;

void MvcTransactionModel::Reset()
{
    m_undo.clear();
    m_redo.clear();
}

void MvcTransactionModel::Log(std::unique_ptr<MvcCommand> command)
{
    if (!command)
        return;
    m_undo.push_back(std::move(command));
    // A new command makes the undone ones invalid, since they were recorded against a state that
    // no longer follows.
    m_redo.clear();
    // A history size of 0 means no limit. Otherwise the oldest commands go first: with size 3 and
    // 4 entries, the front one is erased.
    if (m_historySize && m_undo.size() > m_historySize)
        m_undo.erase(m_undo.begin(), m_undo.end() - static_cast<std::ptrdiff_t>(m_historySize));
}

void MvcTransactionModel::SetHistorySize(std::size_t size)
{
    m_historySize = size;
    if (m_historySize && m_undo.size() > m_historySize)
        m_undo.erase(m_undo.begin(), m_undo.end() - static_cast<std::ptrdiff_t>(m_historySize));
}

void MvcTransactionModel::Do(std::unique_ptr<MvcCommand> command)
{
    if (!command)
        return;
    command->Execute();
    Log(std::move(command));
}

bool MvcTransactionModel::Undo()
{
    if (m_undo.empty())
        return false;
    std::unique_ptr<MvcCommand> command = std::move(m_undo.back());
    m_undo.pop_back();
    command->Unexecute();
    m_redo.push_back(std::move(command));
    return true;
}

bool MvcTransactionModel::Redo()
{
    if (m_redo.empty())
        return false;
    std::unique_ptr<MvcCommand> command = std::move(m_redo.back());
    m_redo.pop_back();
    command->Execute();
    m_undo.push_back(std::move(command));
    return true;
}
