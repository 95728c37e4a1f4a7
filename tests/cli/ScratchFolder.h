#pragma once

#include <filesystem>
#include <stdlib.h>
#include <string>

// A folder of the test's own under the temporary folder, removed with it.
struct ScratchFolder
{
    std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "pwgen-cli-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(name.data()) ? name : std::string());
    }();

    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
