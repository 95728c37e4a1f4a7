#include "store/RegistryRoot.h"

#include <algorithm>
#include <vector>

namespace {

// The parts of a backslash-separated path, empty ones left out.
std::vector<std::string_view> partsOf(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('\\', from);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > from)
            parts.push_back(path.substr(from, end - from));
        from = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string_view> &parts, std::size_t from = 0)
{
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (!out.empty())
            out += '\\';
        out += parts[i];
    }
    return out;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

RegistryRoot::RegistryRoot(std::string_view place)
{
    const std::vector<std::string_view> parts = partsOf(place);
    if (parts.empty() || !sameIgnoringAsciiCase(parts.front(), currentUser()))
        return;
    m_valid = true;
    m_base = joined(parts, 1);
}

std::string RegistryRoot::below(std::string_view key) const
{
    std::string tail = joined(partsOf(key));
    if (m_base.empty())
        return tail;
    return tail.empty() ? m_base : m_base + '\\' + tail;
}
