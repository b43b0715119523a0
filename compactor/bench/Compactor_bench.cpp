// Packs and unpacks 100 MB of mixed data (text, a database dump, random bytes) through the
// archive container, and the same data with xz in the LZMA format with the container's coder
// settings: as whole files, and split into the container's 65,535-byte pieces, which gives
// the container's ratio. The container codes on as many threads as the machine has
// processors, up to 8; xz, whose LZMA format codes on one, runs as many processes at once,
// each on its share of the files or pieces. Each run reports its output's size beside its
// time. A Release build is what counts.
#include <compactor/CLzmaCompressCreator.h>
#include <compactor/CLzmaCompressExtractor.h>

#include <benchmark/benchmark.h>
#include <lzma/LzmaEnc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t FileSize = 10'000'000;
constexpr std::size_t PieceSize = 65535;

// The container's coder threads: one a processor, up to 8. xz runs as many processes.
const std::size_t Parallelism = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);

// xz's options for the settings the SDK's LzmaEncProps_Normalize makes of the default markers
// the container passes (for lzma-dev 9.22: a dictionary of 16 MiB, lc 3, lp 0, pb 2, the
// normal coder, 32 fast bytes, a binary tree over 4-byte hashes, a cut value of 32). Told
// the input's size, the SDK gives a dictionary no larger than the input needs.
std::string XzOptionsOfTheSdkDefaults(std::uint32_t inputSize = 0xFFFFFFFF)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = properties.lc = properties.lp = properties.pb = properties.fb = -1;
    properties.numThreads = -1;
    properties.dictSize = 0;
    properties.reduceSize = inputSize;
    LzmaEncProps_Normalize(&properties);
    const char* finder = properties.btMode ? "bt" : "hc";
    return "--format=lzma --lzma1=dict=" + std::to_string(properties.dictSize)
           + ",lc=" + std::to_string(properties.lc) + ",lp=" + std::to_string(properties.lp)
           + ",pb=" + std::to_string(properties.pb)
           + ",mode=" + (properties.algo ? "normal" : "fast")
           + ",nice=" + std::to_string(properties.fb) + ",mf=" + finder
           + std::to_string(properties.numHashBytes)
           + ",depth=" + std::to_string(properties.mc);
}

const std::string XzOptions = XzOptionsOfTheSdkDefaults();
// The container's coder is told each chunk's size and so works with the dictionary of a
// piece; xz with 16 MiB sets up a window that large for every piece. The pieces are packed
// both ways: with the settings, and with the dictionary the chunks really get.
const std::string XzPieceOptions = XzOptionsOfTheSdkDefaults(PieceSize);

struct Xorshift
{
    std::uint64_t state;
    std::uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::uint32_t Below(std::uint32_t limit)
    {
        return static_cast<std::uint32_t>((Next() >> 11) % limit);
    }
};

// Words of Latin and code page 1251 Cyrillic letters.
std::vector<std::string> Vocabulary(Xorshift& random)
{
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string word;
        const bool cyrillic = i % 3 != 0;
        for (std::uint32_t k = 0, length = 2 + random.Below(9); k < length; ++k)
            word += cyrillic ? static_cast<char>(0xE0 + random.Below(32))
                             : static_cast<char>('a' + random.Below(26));
        words.push_back(word);
    }
    return words;
}

// Prose: frequent words more often than rare ones, with punctuation and line breaks.
std::string Prose(std::uint64_t seed)
{
    Xorshift random{seed};
    const std::vector<std::string> words = Vocabulary(random);
    std::string text;
    text.reserve(FileSize + 100);
    std::size_t column = 0;
    while (text.size() < FileSize) {
        const std::string& word = words[random.Below(3000) * random.Below(3000) / 3000];
        text += word;
        column += word.size() + 1;
        const std::uint32_t mark = random.Below(100);
        text += mark < 6 ? ". " : mark < 10 ? ", " : " ";
        if (column > 72) {
            text += "\r\n";
            column = 0;
        }
    }
    text.resize(FileSize);
    return text;
}

// An installation script of table rows, as an export writes them.
std::string Dump(std::uint64_t seed)
{
    Xorshift random{seed};
    const std::vector<std::string> words = Vocabulary(random);
    std::string text;
    text.reserve(FileSize + 400);
    std::uint64_t id = 100000;
    char line[512];
    while (text.size() < FileSize) {
        id += 1 + random.Below(3);
        std::snprintf(line, sizeof line,
                      "INSERT INTO [dbo].[sl_Lic] ([id], [emp_id], [month], [pay_type], [amount], "
                      "[days], [date_from], [comment]) VALUES (%llu, %u, %u, %u, %u.%02u, %u, "
                      "'20%02u-%02u-%02uT00:00:00', '%s %s')\r\n\r\nGO\r\n\r\n",
                      static_cast<unsigned long long>(id), 1000 + random.Below(5000),
                      24290 + random.Below(24), 100 + random.Below(300), random.Below(200000),
                      random.Below(100), random.Below(100), 10 + random.Below(10),
                      1 + random.Below(12), 1 + random.Below(28),
                      words[random.Below(3000)].c_str(), words[random.Below(300)].c_str());
        text += line;
    }
    text.resize(FileSize);
    return text;
}

std::string Noise(std::uint64_t seed)
{
    Xorshift random{seed};
    std::string bytes(FileSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = random.Next();
        for (std::size_t k = 0; k < 8 && i + k < bytes.size(); ++k)
            bytes[i + k] = static_cast<char>(value >> (8 * k));
    }
    return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint64_t FolderSize(const fs::path& folder, const std::string& extension = {})
{
    std::uint64_t size = 0;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file()
            && (extension.empty() || item.path().extension() == extension))
            size += item.file_size();
    return size;
}

void MakeEmptyFolder(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// The data set, made once: 4 files of prose, 4 of dump and 2 of random bytes, 100 MB, and
// the same bytes split into pieces for xz.
class DataSet
{
public:
    static DataSet& Instance()
    {
        static DataSet data;
        return data;
    }
    ~DataSet() { fs::remove_all(m_root); }

    const fs::path& Root() const { return m_root; }
    fs::path Data() const { return m_root / "data"; }
    std::uint64_t RawSize() const { return m_rawSize; }
    const std::vector<std::string>& FileNames() const { return m_fileNames; }
    const std::vector<fs::path>& Pieces() const { return m_pieces; }

private:
    DataSet()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/compactor-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        fs::create_directories(Data());
        fs::create_directories(m_root / "pieces");
        for (int i = 0; i < 10; ++i) {
            const char* kind = i < 4 ? "prose" : i < 8 ? "dump" : "noise";
            const std::string name = kind + std::to_string(i);
            const std::string bytes = i < 4 ? Prose(i + 1) : i < 8 ? Dump(i + 1) : Noise(i + 1);
            WriteFile(Data() / name, bytes);
            m_fileNames.push_back(name);
            m_rawSize += bytes.size();
            for (std::size_t at = 0; at < bytes.size(); at += PieceSize) {
                char suffix[32];
                std::snprintf(suffix, sizeof suffix, ".%05zu", at / PieceSize);
                m_pieces.push_back(m_root / "pieces" / (name + suffix));
                WriteFile(m_pieces.back(), bytes.substr(at, PieceSize));
            }
        }
    }

    fs::path m_root;
    std::uint64_t m_rawSize = 0;
    std::vector<std::string> m_fileNames;
    std::vector<fs::path> m_pieces;
};

// The seconds of every run of each benchmark, for the comparison printed at the end.
std::map<std::string, std::vector<double>>& Seconds()
{
    static std::map<std::string, std::vector<double>> seconds;
    return seconds;
}

// The bytes each benchmark wrote (packed or unpacked), for the comparison.
std::map<std::string, std::uint64_t>& OutputBytes()
{
    static std::map<std::string, std::uint64_t> bytes;
    return bytes;
}

// The counter and the comparison's record of a run's output size.
void ReportOutput(benchmark::State& state, const char* key, std::uint64_t bytes)
{
    OutputBytes()[key] = bytes;
    state.counters["out_bytes"] = static_cast<double>(bytes);
    state.counters["ratio"] = static_cast<double>(bytes) / DataSet::Instance().RawSize();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool RunShell(const std::string& command)
{
    FILE* shell = ::popen(command.c_str(), "r");
    if (!shell)
        return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, shell))
        std::fputs(buffer, stderr);
    return ::pclose(shell) == 0;
}

// Runs the commands on Parallelism shells at once, each taking every Parallelism-th command
// in turn; true when every command succeeded.
bool RunParallel(const std::vector<std::string>& commands)
{
    std::vector<std::string> shares(std::min(Parallelism, commands.size()));
    for (std::size_t k = 0; k < commands.size(); ++k)
        shares[k % shares.size()] += commands[k] + " && ";
    std::string script = "status=0; ";
    for (std::size_t k = 0; k < shares.size(); ++k)
        script += "( " + shares[k] + "true ) & p" + std::to_string(k) + "=$!; ";
    for (std::size_t k = 0; k < shares.size(); ++k)
        script += "wait $p" + std::to_string(k) + " || status=1; ";
    return RunShell(script + "exit $status");
}

// Writes the list of files for xz --files0 (names ended by zero bytes).
fs::path FileList(const std::string& name, const std::vector<fs::path>& files,
                  const std::string& extension = {})
{
    const fs::path list = DataSet::Instance().Root() / name;
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    for (const fs::path& file : files) {
        const std::string path = file.string() + extension;
        out.write(path.c_str(), static_cast<std::streamsize>(path.size() + 1));
    }
    return list;
}

// The files split into Parallelism lists for as many xz processes, each list named after
// `name` with its number.
std::vector<fs::path> FileLists(const std::string& name, const std::vector<fs::path>& files,
                                const std::string& extension = {})
{
    std::vector<std::vector<fs::path>> shares(std::min(Parallelism, files.size()));
    // Contiguous shares: each process packs whole files' pieces, as a coder thread does.
    for (std::size_t k = 0; k < files.size(); ++k)
        shares[k * shares.size() / files.size()].push_back(files[k]);
    std::vector<fs::path> lists;
    for (std::size_t k = 0; k < shares.size(); ++k)
        lists.push_back(FileList(name + "." + std::to_string(k), shares[k], extension));
    return lists;
}

template <typename Body>
void Measure(benchmark::State& state, const char* key, Body body)
{
    DataSet& data = DataSet::Instance();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!body()) {
            state.SkipWithError("the run failed");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        Seconds()[key].push_back(elapsed.count());
        state.SetIterationTime(elapsed.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.RawSize() * state.iterations()));
}

void ContainerPack(benchmark::State& state)
{
    DataSet& data = DataSet::Instance();
    const std::string archive = (data.Root() / "container.pack").string();
    Measure(state, "container pack", [&] {
        CLzmaCompressCreator creator;
        return creator.Create(archive).IsOk() && creator.Add(data.Data().string()).IsOk()
               && creator.DoArchive().IsOk() && creator.CloseArch().IsOk();
    });
    ReportOutput(state, "container pack", fs::file_size(archive));
}

void ContainerUnpack(benchmark::State& state)
{
    DataSet& data = DataSet::Instance();
    const std::string archive = (data.Root() / "container.pack").string();
    const fs::path target = data.Root() / "container-out";
    MakeEmptyFolder(target);
    Measure(state, "container unpack", [&] {
        CLzmaCompressExtractor extractor;
        return extractor.Open(archive).IsOk() && extractor.UnloadAll(target.string()).IsOk()
               && extractor.CloseArch().IsOk();
    });
    ReportOutput(state, "container unpack", FolderSize(target));
    if (FolderSize(target) != data.RawSize())
        state.SkipWithError("the unpacked files differ in size");
}

void XzWholePack(benchmark::State& state)
{
    DataSet& data = DataSet::Instance();
    const fs::path out = data.Root() / "xz-whole";
    MakeEmptyFolder(out);
    std::vector<std::string> commands;
    for (const std::string& name : data.FileNames())
        commands.push_back("xz " + XzOptions + " -c < '" + (data.Data() / name).string()
                           + "' > '" + (out / name).string() + ".lzma'");
    Measure(state, "xz whole pack", [&] { return RunParallel(commands); });
    ReportOutput(state, "xz whole pack", FolderSize(out));
}

void XzWholeUnpack(benchmark::State& state)
{
    DataSet& data = DataSet::Instance();
    const fs::path packed = data.Root() / "xz-whole";
    const fs::path out = data.Root() / "xz-whole-out";
    MakeEmptyFolder(out);
    std::vector<std::string> commands;
    for (const std::string& name : data.FileNames())
        commands.push_back("xz --format=lzma -d -c < '" + (packed / name).string() + ".lzma' > '"
                           + (out / name).string() + "'");
    Measure(state, "xz whole unpack", [&] { return RunParallel(commands); });
    ReportOutput(state, "xz whole unpack", FolderSize(out));
    if (FolderSize(out) != data.RawSize())
        state.SkipWithError("the unpacked files differ in size");
}

// The pieces packed by xz with some settings, beside the raw pieces under a suffix of their own.
struct PieceVariant
{
    const char* packKey;
    const char* unpackKey;
    const char* suffix;
    const std::string& options;
};

const PieceVariant PiecesAsGiven = {"xz pieces pack", "xz pieces unpack", ".lzma", XzOptions};
const PieceVariant PiecesOwnDictionary = {"xz pieces 64K pack", "xz pieces 64K unpack",
                                          ".lzma64", XzPieceOptions};

std::uint64_t PackedPiecesSize(const PieceVariant& variant)
{
    return FolderSize(DataSet::Instance().Root() / "pieces", variant.suffix);
}

void XzPiecesPack(benchmark::State& state, const PieceVariant& variant)
{
    DataSet& data = DataSet::Instance();
    std::vector<std::string> commands;
    for (const fs::path& list : FileLists("pieces.list", data.Pieces()))
        commands.push_back("xz " + variant.options + " --suffix=" + variant.suffix
                           + " -k -f --files0='" + list.string() + "'");
    Measure(state, variant.packKey, [&] { return RunParallel(commands); });
    ReportOutput(state, variant.packKey, PackedPiecesSize(variant));
}

void XzPiecesUnpack(benchmark::State& state, const PieceVariant& variant)
{
    DataSet& data = DataSet::Instance();
    std::vector<std::string> commands;
    for (const fs::path& list : FileLists("pieces-packed.list", data.Pieces(), variant.suffix))
        commands.push_back(std::string("xz --format=lzma -d --suffix=") + variant.suffix
                           + " -k -f --files0='" + list.string() + "'");
    // xz -d writes each piece beside its packed file; the originals make way first.
    for (const fs::path& piece : data.Pieces())
        fs::remove(piece);
    Measure(state, variant.unpackKey, [&] { return RunParallel(commands); });
    std::uint64_t unpacked = 0;
    for (const fs::path& piece : data.Pieces())
        unpacked += fs::exists(piece) ? fs::file_size(piece) : 0;
    ReportOutput(state, variant.unpackKey, unpacked);
    if (unpacked != data.RawSize())
        state.SkipWithError("the unpacked pieces differ in size");
}

// The benchmarks run in rounds, ours beside xz's, and the comparison takes the median run of
// each, which other work on the machine moves less than any single run. xz packing whole
// files runs once; its 16 MiB window makes it several times slower than the others.
void Register()
{
    constexpr int Rounds = 5;
    auto add = [](const std::string& name, auto function) {
        benchmark::RegisterBenchmark(name.c_str(), function)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    auto pieces = [](void (*function)(benchmark::State&, const PieceVariant&),
                     const PieceVariant& variant) {
        return [function, &variant](benchmark::State& state) { function(state, variant); };
    };
    for (int round = 1; round <= Rounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        add("ContainerPack" + suffix, ContainerPack);
        add("XzPiecesPack" + suffix, pieces(XzPiecesPack, PiecesAsGiven));
        add("XzPieces64KPack" + suffix, pieces(XzPiecesPack, PiecesOwnDictionary));
        if (round == 1)
            add("XzWholePack" + suffix, XzWholePack);
        add("ContainerUnpack" + suffix, ContainerUnpack);
        add("XzPiecesUnpack" + suffix, pieces(XzPiecesUnpack, PiecesAsGiven));
        add("XzPieces64KUnpack" + suffix, pieces(XzPiecesUnpack, PiecesOwnDictionary));
        add("XzWholeUnpack" + suffix, XzWholeUnpack);
    }
}

void PrintComparison()
{
    const auto& seconds = Seconds();
    std::printf("xz options: %s\nxz options for 64K pieces: %s\n"
                "parallel coders: %zu threads of the container, %zu xz processes\n",
                XzOptions.c_str(), XzPieceOptions.c_str(), Parallelism, Parallelism);
    for (const auto& [key, runs] : seconds) {
        const auto bytes = OutputBytes().find(key);
        std::printf("%-20s %11llu bytes, median %6.2f s of %zu runs:", key.c_str(),
                    bytes == OutputBytes().end() ? 0ULL
                                                 : static_cast<unsigned long long>(bytes->second),
                    Median(runs), runs.size());
        for (const double run : runs)
            std::printf(" %.2f", run);
        std::printf("\n");
    }
    auto speed = [&](const char* ours, const char* theirs) {
        if (!seconds.count(ours) || !seconds.count(theirs))
            return;
        std::printf("%-20s is %.2f of the speed of %s (medians)\n", ours,
                    Median(seconds.at(theirs)) / Median(seconds.at(ours)), theirs);
    };
    speed("container pack", "xz pieces pack");
    speed("container unpack", "xz pieces unpack");
    speed("container pack", "xz pieces 64K pack");
    speed("container unpack", "xz pieces 64K unpack");
    speed("container pack", "xz whole pack");
    speed("container unpack", "xz whole unpack");
}

}

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintComparison();
    return 0;
}
