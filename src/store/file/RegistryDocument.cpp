#include "store/file/RegistryDocument.h"

#include "store/Utf8.h"

#include <algorithm>

#include <locale.h>
#include <wctype.h>

namespace {

// The letters' cases of all of Unicode, as the C.UTF-8 locale has them, without
// touching the program's own locale.
locale_t unicodeCase()
{
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

} // namespace

std::string RegistryDocument::folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    const locale_t locale = unicodeCase();
    while (!name.empty()) {
        const Utf8::Character c = Utf8::first(name);
        if (c.code < 0x80)
            out += char(c.code >= 'a' && c.code <= 'z' ? c.code - 'a' + 'A' : c.code);
        else
            Utf8::append(out, locale ? char32_t(::towupper_l(wint_t(c.code), locale)) : c.code);
        name.remove_prefix(c.size);
    }
    return out;
}

bool RegistryDocument::sameName(std::string_view a, std::string_view b)
{
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (ascii(a) && ascii(b)) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
    }
    return folded(a) == folded(b);
}

bool RegistryDocument::isBelow(std::string_view key, std::string_view ancestor)
{
    return key.size() > ancestor.size() && key[ancestor.size()] == '\\'
        && sameName(key.substr(0, ancestor.size()), ancestor);
}

RegistrySection *RegistryDocument::findSection(std::string_view key)
{
    for (RegistrySection &s : sections) {
        if (s.isKey() && sameName(s.key, key))
            return &s;
    }
    return nullptr;
}

const RegistrySection *RegistryDocument::findSection(std::string_view key) const
{
    return const_cast<RegistryDocument *>(this)->findSection(key);
}

bool RegistryDocument::hasKey(std::string_view key) const
{
    for (const RegistrySection &s : sections) {
        if (s.isKey() && (sameName(s.key, key) || isBelow(s.key, key)))
            return true;
    }
    return false;
}

const RegistryValue *RegistryDocument::value(std::string_view key, std::string_view name) const
{
    const RegistrySection *s = findSection(key);
    if (!s)
        return nullptr;
    for (const RegistryValue &v : s->values) {
        if (v.isValue() && sameName(v.name, name))
            return &v;
    }
    return nullptr;
}

RegistrySection &RegistryDocument::section(const std::string &key)
{
    if (RegistrySection *s = findSection(key))
        return *s;
    // Keep a key ahead of its subkeys, as the registry editor lists them.
    auto at = sections.end();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (isBelow(it->key, key)) {
            at = it;
            break;
        }
    }
    return *sections.insert(at, RegistrySection{key, {}, {}});
}

void RegistryDocument::addKey(const std::string &key)
{
    if (!hasKey(key))
        section(key);
}

void RegistryDocument::setValue(const std::string &key, const RegistryValue &value)
{
    RegistrySection &s = section(key);
    for (RegistryValue &v : s.values) {
        if (v.isValue() && sameName(v.name, value.name)) {
            // The name keeps its spelling and the comment behind it stays.
            const std::string spelling = v.name;
            const std::string comment = v.comment;
            v = value;
            v.name = spelling;
            if (v.comment.empty())
                v.comment = comment;
            return;
        }
    }
    s.values.push_back(value);
}
