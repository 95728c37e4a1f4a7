#pragma once

#include <string>
#include <string_view>

// The folder of an absolute path, as the path names it ("/a/b" of "/a/b/c",
// "/" of "/c"); links are not followed.
inline std::string folderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}
