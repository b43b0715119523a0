// Scripts that arrive in parts, as they are decoded: split into batches and joined into the
// texts the import sends, each handed on as soon as it is whole.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quormover {

// Finds the batches SplitSqlBatches finds in the whole text, from its parts in their order:
// a batch goes to `batch` once the text after it shows where it ends.
class BatchSplitter
{
public:
    BatchSplitter(bool noSemicolon, std::function<void(std::string)> batch);

    void Add(std::string_view part);
    // The end of the text: the last batch goes on.
    void Finish();

private:
    enum class State { Text, Quote, LineComment, BlockComment, Word };

    // Scans the text from m_position; without `last` it stops where the rest could change
    // what it has seen.
    void Scan(std::string_view text, bool last);
    void Emit(std::string_view text, std::size_t end);
    // Forgets the text before the batch in progress.
    void Keep(std::string_view text);

    bool m_noSemicolon;
    std::function<void(std::string)> m_batch;
    std::string m_pending;   // the text from the batch in progress on
    std::size_t m_begin = 0; // of the batch in progress
    std::size_t m_position = 0;
    State m_state = State::Text;
    char m_close = 0;        // of the quote or bracketed name
    int m_depth = 0;         // of block comments
    std::size_t m_wordStart = 0;
};

// Joins batches as JoinInsertBatches does, handing each text on once nothing more can join it.
class InsertJoiner
{
public:
    InsertJoiner(std::size_t textLimit, std::function<void(std::string)> text);

    void Add(std::string batch);
    // The last text goes on.
    void Finish();

private:
    void Flush();

    std::size_t m_limit;
    std::function<void(std::string)> m_text;
    std::string m_open;       // a run that may take more
    bool m_isOpen = false;
    // Where the last statement of the open run has its head, when it ends with its row of
    // VALUES: an insert of the same head adds its row to it.
    std::size_t m_headAt = 0;
    std::size_t m_headLength = 0;
    // The open run is one INSERT that has taken rows: a text of its own.
    bool m_hasRows = false;
};

}
