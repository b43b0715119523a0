// The undo and redo stacks of an editing model: commands logged before a change, undone
// and redone in order, as the kit's transaction model keeps them.
#pragma once
#include <memory>
#include <vector>

// A change that can be undone and done again.
class MvcCommand
{
public:
    virtual ~MvcCommand();
    // Brings the model back to the state before the change; the command then holds what
    // it needs to redo it.
    virtual void Unexecute() = 0;
    virtual void Execute() = 0;
};

class MvcTransactionModel
{
public:
    MvcTransactionModel();
    virtual ~MvcTransactionModel();
    MvcTransactionModel(const MvcTransactionModel&) = delete;
    MvcTransactionModel& operator=(const MvcTransactionModel&) = delete;

    // Empties both stacks.
    virtual void Reset();
    // Records a change that has been (or is about to be) made; the redo stack is emptied.
    virtual void Log(std::unique_ptr<MvcCommand> command);
    // Runs a command and logs it.
    virtual void Do(std::unique_ptr<MvcCommand> command);
    // False when there is nothing to undo or redo.
    virtual bool Undo();
    virtual bool Redo();

    std::size_t UndoCount() const { return m_undo.size(); }
    // The most undo steps kept (0: no limit); the oldest go first.
    void SetHistorySize(std::size_t size);
    std::size_t GetHistorySize() const { return m_historySize; }
    std::size_t RedoCount() const { return m_redo.size(); }

private:
    std::vector<std::unique_ptr<MvcCommand>> m_undo;
    std::vector<std::unique_ptr<MvcCommand>> m_redo;
    std::size_t m_historySize = 0;
};
