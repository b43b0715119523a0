// Feeds every file of the given folders (or files) once to a fuzz target's entry point, so
// that the corpus of damaged inputs runs as an ordinary test in every build.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// -malloc_limit_mb=N (libFuzzer's option) ends the run at the first single allocation above
// N MiB, naming the input: a damaged input must not make the code claim memory its size does
// not justify, and a huge allocation that fails and is caught would otherwise go unnoticed.
std::size_t AllocationLimit = 0;   // 0: no limit
std::string CurrentInput = "start";

}

// A sanitizer's allocator has limits of its own; the replacement serves plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define QUOR_CORPUS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_CORPUS_SANITIZED 1
#endif
#endif

#ifndef QUOR_CORPUS_SANITIZED
void* operator new(std::size_t size)
{
    if (AllocationLimit != 0 && size > AllocationLimit) {
        std::fprintf(stderr, "%s: an allocation of %zu bytes, above the limit of %zu\n",
                     CurrentInput.c_str(), size, AllocationLimit);
        std::abort();
    }
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#endif

namespace {

int RunFile(const std::filesystem::path& path)
{
    CurrentInput = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    constexpr const char* LimitOption = "-malloc_limit_mb=";
    int failures = 0;
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], LimitOption, std::strlen(LimitOption)) == 0) {
            AllocationLimit = std::strtoull(argv[i] + std::strlen(LimitOption), nullptr, 10) << 20;
            continue;
        }
        const fs::path root(argv[i]);
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file()) {
                    failures += RunFile(entry.path());
                    ++count;
                }
        } else {
            failures += RunFile(root);
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    std::printf("%zu corpus inputs run\n", count);
    return failures == 0 ? 0 : 1;
}
