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
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// -malloc_limit_mb=N (libFuzzer's option) ends the run at the first single allocation above
// N MiB, naming the input: a damaged input must not make the code claim memory its size does
// not justify, and a huge allocation that fails and is caught would otherwise go unnoticed.
std::size_t AllocationLimit = 0;   // 0: no limit
std::string CurrentInput = "start";

}

// Under the address sanitizer its allocator holds the limit (max_allocation_size_mb, with
// allocator_may_return_null=0 so that an allocation past it ends the run, as here); the
// options are read when the process starts, so the runner starts itself again with them.
// The replacement operator new serves plain builds.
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
        std::_Exit(1);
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

#ifdef QUOR_CORPUS_SANITIZED
namespace {

// Starts the runner again with the allocation limit in ASAN_OPTIONS; returns in the runner
// so started.
void RestartWithSanitizerLimit(char** argv, std::size_t megabytes)
{
    constexpr const char* Marker = "QUOR_CORPUS_LIMIT_MB";
    if (std::getenv(Marker) != nullptr)
        return;
    const std::string value = std::to_string(megabytes);
    std::string options;
    if (const char* old = std::getenv("ASAN_OPTIONS"))
        options = std::string(old) + ":";
    options += "max_allocation_size_mb=" + value + ":allocator_may_return_null=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ::setenv(Marker, value.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("the corpus runner could not start again with its allocation limit");
    std::exit(1);
}

}
#endif

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    constexpr const char* LimitOption = "-malloc_limit_mb=";
    int failures = 0;
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], LimitOption, std::strlen(LimitOption)) == 0) {
            AllocationLimit = std::strtoull(argv[i] + std::strlen(LimitOption), nullptr, 10) << 20;
#ifdef QUOR_CORPUS_SANITIZED
            if (AllocationLimit != 0)
                RestartWithSanitizerLimit(argv, AllocationLimit >> 20);
#endif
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
