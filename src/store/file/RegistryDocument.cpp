#include "store/file/RegistryDocument.h"

#include "store/Utf8.h"
#include "store/file/RegistrySyntax.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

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

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A value's line in the key, with where its bytes lie.
struct Entry
{
    RegistryValue value;
    std::size_t start = 0;
    std::size_t end = 0; // where its last line's text ends
};

// A section of the key: where its last line that is not blank ends (the key
// line itself when no other), and whether a line put right behind it could
// be taken into a byte list that did not end.
struct Section
{
    std::size_t lastEnd = 0;
    std::size_t lastNext = 0;
    bool lastMayGoOn = false;
};

// Where one key stands in the file: its sections, the lines in them, and
// the first key line of a key below it.
struct KeyLines
{
    std::vector<Section> sections;
    std::vector<Entry> entries;
    std::optional<std::size_t> firstBelow;
};

// What a save changes in one key.
struct KeyChange
{
    std::string key;
    bool created = false;
    std::vector<RegistryValue> values;
};

} // namespace

struct RegistryDocument::Data
{
    // A new file has the header it will be written with; a file read without
    // one is read all the same: only the registry editor would refuse it.
    Data(std::string file, bool isNew) : bytes(std::move(file)), lines(bytes)
    {
        body = lines.begin();
        if (!isNew) {
            const RawLine first = lines.lineAt(lines.begin());
            const std::string text = lines.text(first, nullptr);
            const std::string_view header = RegistrySyntax::trimmed(text);
            if (header == RegistrySyntax::Version5Header)
                lines.setHeader(RegistryFileForm::Header::Version5);
            else if (header == RegistrySyntax::Version4Header)
                lines.setHeader(RegistryFileForm::Header::Version4);
            else
                lines.setHeader(RegistryFileForm::Header::None);
            if (lines.form().header != RegistryFileForm::Header::None)
                body = first.next;
        }
    }

    template <typename KeyLine, typename OtherLine>
    void walk(KeyLine keyLine, OtherLine otherLine) const;
    KeyLines scan(std::string_view key) const;
    // The key a key line names, decoded into `decoded` unless it is plain text.
    std::optional<std::string_view> keyAt(const RawLine &line, std::string &decoded) const
    {
        if (const std::optional<std::string_view> plain = lines.plainText(line))
            return RegistrySyntax::keyOf(*plain, false);
        bool lossy = false;
        decoded = lines.text(line, &lossy);
        return RegistrySyntax::keyOf(decoded, lossy);
    }
    struct Splice
    {
        std::size_t at;
        std::size_t length;
        std::string text;
    };
    std::vector<Splice> splices() const;
    const KeyLines &linesOf(std::string_view key) const;
    KeyChange &changeOf(const std::string &key);
    std::string newLine() const { return lines.encoded(lines.form().crlf ? "\r\n" : "\n"); }
    std::size_t startOfLineEndingAt(std::size_t end) const;
    std::string endOfLastLine(std::size_t textEnd) const;
    std::string endOfFilePrefix() const;

    const std::string bytes;
    RegistryLines lines;
    std::size_t body = 0;
    std::vector<KeyChange> changes;
    mutable std::map<std::string, KeyLines> keys; // by the folded name
};

// The lines behind the header, blank ones aside: `keyLine(line, key)` for a
// key line (no key for one that cannot be read), `otherLine(line, first)`
// for any other, which returns where the line after it starts (a value's
// byte list may take several).
template <typename KeyLine, typename OtherLine>
void RegistryDocument::Data::walk(KeyLine keyLine, OtherLine otherLine) const
{
    for (std::size_t position = body; !lines.isPastEnd(position);) {
        const RawLine line = lines.lineAt(position);
        position = line.next;
        const std::optional<char32_t> first = lines.firstCharacter(line);
        if (!first)
            continue;
        if (*first == '[') {
            std::string decoded;
            keyLine(line, keyAt(line, decoded));
        } else {
            position = otherLine(line, *first);
        }
    }
}

// One pass over the file, reading only the lines of the key's sections.
KeyLines RegistryDocument::Data::scan(std::string_view key) const
{
    KeyLines found;
    bool inKey = false;
    walk(
        [&](const RawLine &line, std::optional<std::string_view> name) {
            inKey = name && sameName(*name, key);
            if (inKey)
                found.sections.push_back({line.textEnd, line.next, false});
            else if (name && isBelow(*name, key) && !found.firstBelow)
                found.firstBelow = line.start;
        },
        [&](const RawLine &line, char32_t first) {
            if (!inKey)
                return line.next;
            Section &section = found.sections.back();
            if (first == ';') {
                const std::string text = lines.text(line, nullptr);
                found.entries.push_back({RegistryValue::line(std::string(lines.raw(line))), line.start, line.textEnd});
                section = {line.textEnd, line.next, RegistrySyntax::mayGoOnBelow(text)};
                return line.next;
            }
            RegistrySyntax::ReadValue read = RegistrySyntax::readValue(lines, line);
            const bool unread =
                read.value.form == RegistryValue::Form::Unreadable || read.value.form == RegistryValue::Form::Line;
            const RawLine whole{line.start, read.end, read.next};
            section = {read.end, read.next, unread && RegistrySyntax::mayGoOnBelow(lines.text(whole, nullptr))};
            found.entries.push_back({std::move(read.value), line.start, read.end});
            return read.next;
        });
    return found;
}

const KeyLines &RegistryDocument::Data::linesOf(std::string_view key) const
{
    const std::string name = folded(key);
    auto at = keys.find(name);
    if (at == keys.end())
        at = keys.emplace(name, scan(key)).first;
    return at->second;
}

KeyChange &RegistryDocument::Data::changeOf(const std::string &key)
{
    const auto found = std::find_if(changes.begin(), changes.end(),
                                    [&](const KeyChange &change) { return sameName(change.key, key); });
    if (found != changes.end())
        return *found;
    changes.push_back({key, false, {}});
    return changes.back();
}

// Where the line that ends at `end` (its line end or the file's end) starts.
std::size_t RegistryDocument::Data::startOfLineEndingAt(std::size_t end) const
{
    const std::string_view lineEnd = lines.lineEnd();
    const std::string_view before = lines.bytes(0, end);
    for (std::size_t from = before.size(); from > lines.begin();) {
        const std::size_t at = before.rfind(lineEnd, from - 1);
        if (at == std::string_view::npos || at < lines.begin())
            break;
        if ((at - lines.begin()) % lines.unitSize() == 0)
            return at + lines.unitSize();
        from = at;
    }
    return lines.begin();
}

// What ends the file's last line, which has none: a line end, or only its LF
// where the line's CR stands already.
std::string RegistryDocument::Data::endOfLastLine(std::size_t textEnd) const
{
    return lines.form().crlf && textEnd < lines.end() ? lines.lineEnd() : newLine();
}

// What goes before a section added at the end: the last line ended, and a
// blank line, as the registry editor leaves between keys.
std::string RegistryDocument::Data::endOfFilePrefix() const
{
    const std::string end = newLine();
    if (lines.end() == lines.begin())
        return {};
    const std::string_view lineEnd = lines.lineEnd();
    if (lines.end() - lines.begin() < lineEnd.size()
        || lines.bytes(lines.end() - lineEnd.size(), lines.end()) != lineEnd)
        return endOfLastLine(lines.lineAt(startOfLineEndingAt(lines.end())).textEnd) + end;
    // The last line with an end: blank, or a line a blank one must follow.
    const RawLine last = lines.lineAt(startOfLineEndingAt(lines.end() - lineEnd.size()));
    return lines.firstCharacter(last) ? end : std::string();
}

RegistryDocument::RegistryDocument() : d(std::make_unique<Data>(std::string(), true)) {}

RegistryDocument RegistryDocument::read(std::string bytes)
{
    RegistryDocument document;
    document.d = std::make_unique<Data>(std::move(bytes), false);
    return document;
}

RegistryDocument::~RegistryDocument() = default;
RegistryDocument::RegistryDocument(RegistryDocument &&) noexcept = default;
RegistryDocument &RegistryDocument::operator=(RegistryDocument &&) noexcept = default;

const RegistryFileForm &RegistryDocument::form() const
{
    return d->lines.form();
}

std::string RegistryDocument::folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    if (isAscii(name)) {
        std::transform(name.begin(), name.end(), std::back_inserter(out), asciiUpper);
        return out;
    }
    const locale_t locale = unicodeCase();
    while (!name.empty()) {
        const Utf8::Character c = Utf8::first(name);
        Utf8::append(out, locale ? char32_t(::towupper_l(wint_t(c.code), locale)) : c.code);
        name.remove_prefix(c.size);
    }
    return out;
}

bool RegistryDocument::sameName(std::string_view a, std::string_view b)
{
    if (isAscii(a) && isAscii(b)) {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
    }
    return folded(a) == folded(b);
}

bool RegistryDocument::isBelow(std::string_view key, std::string_view ancestor)
{
    return key.size() > ancestor.size() && key[ancestor.size()] == '\\'
        && sameName(key.substr(0, ancestor.size()), ancestor);
}

bool RegistryDocument::hasKey(std::string_view key) const
{
    const bool added = std::any_of(d->changes.begin(), d->changes.end(), [&](const KeyChange &change) {
        return change.created && (sameName(change.key, key) || isBelow(change.key, key));
    });
    if (added)
        return true;
    const KeyLines &found = d->linesOf(key);
    return !found.sections.empty() || found.firstBelow;
}

const RegistryValue *RegistryDocument::value(std::string_view key, std::string_view name) const
{
    for (const KeyChange &change : d->changes) {
        if (!sameName(change.key, key))
            continue;
        for (const RegistryValue &value : change.values) {
            if (sameName(value.name, name))
                return &value;
        }
    }
    const std::vector<Entry> &entries = d->linesOf(key).entries;
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry &entry) {
        return entry.value.isValue() && sameName(entry.value.name, name);
    });
    return found == entries.rend() ? nullptr : &found->value;
}

void RegistryDocument::addKey(const std::string &key)
{
    if (!hasKey(key))
        d->changeOf(key).created = true;
}

void RegistryDocument::setValue(const std::string &key, const RegistryValue &value)
{
    std::vector<RegistryValue> &values = d->changeOf(key).values;
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const RegistryValue &set) { return sameName(set.name, value.name); });
    if (found != values.end())
        *found = value;
    else
        values.push_back(value);
}

// What the save puts in, each at a place of the file as it was read.
std::vector<RegistryDocument::Data::Splice> RegistryDocument::Data::splices() const
{
    const RegistryFileForm &form = lines.form();
    const std::string end = newLine();
    const auto encodedLine = [&](const std::string &text) { return lines.encoded(text) + end; };

    std::vector<Splice> splices;
    const bool bodyEmpty = lines.end() == lines.begin();
    if (form.header == RegistryFileForm::Header::None || bodyEmpty) {
        // REGEDIT4 is the header of the Windows code page.
        const bool version4 = form.header == RegistryFileForm::Header::Version4
            || (form.header == RegistryFileForm::Header::None && form.encoding == TextEncoding::Windows1252);
        splices.push_back(
            {lines.begin(), 0,
             encodedLine(std::string(version4 ? RegistrySyntax::Version4Header : RegistrySyntax::Version5Header))
                 + end});
    }
    std::vector<std::pair<std::string, std::string>> atTheEnd; // key, its section
    for (const KeyChange &change : changes) {
        const KeyLines &found = linesOf(change.key);
        std::string added;
        for (const RegistryValue &value : change.values) {
            const auto line = std::find_if(found.entries.rbegin(), found.entries.rend(), [&](const Entry &entry) {
                return entry.value.isValue() && sameName(entry.value.name, value.name);
            });
            if (line == found.entries.rend()) {
                added += encodedLine(RegistrySyntax::valueLine(value));
                continue;
            }
            RegistryValue written = value;
            written.name = line->value.name;
            if (written.comment.empty())
                written.comment = line->value.comment;
            splices.push_back(
                {line->start, line->end - line->start, lines.encoded(RegistrySyntax::valueLine(written))});
        }
        if (!found.sections.empty()) {
            if (added.empty())
                continue;
            const Section &last = found.sections.back();
            std::string text = last.lastMayGoOn ? end : std::string();
            if (last.lastNext <= lines.end()) {
                splices.push_back({last.lastNext, 0, text.append(added)});
            } else {
                // The file ends without a line end, and goes on doing so.
                added.resize(added.size() - end.size());
                splices.push_back({lines.end(), 0, endOfLastLine(last.lastEnd) + text.append(added)});
            }
            continue;
        }
        if (!change.created && added.empty())
            continue;
        std::string section = encodedLine("[" + change.key + "]");
        section.append(added).append(end);
        if (found.firstBelow)
            splices.push_back({*found.firstBelow, 0, std::move(section)});
        else
            atTheEnd.emplace_back(change.key, std::move(section));
    }
    if (!atTheEnd.empty()) {
        // A new key ahead of a new key below it.
        std::stable_sort(atTheEnd.begin(), atTheEnd.end(),
                         [](const auto &a, const auto &b) { return isBelow(b.first, a.first); });
        std::string sections = endOfFilePrefix();
        for (const auto &[key, section] : atTheEnd)
            sections += section;
        splices.push_back({lines.end(), 0, std::move(sections)});
    }
    std::stable_sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) { return a.at < b.at; });
    return splices;
}

void RegistryDocument::write(const std::function<void(std::string_view)> &part) const
{
    std::size_t from = 0;
    for (const Data::Splice &splice : d->splices()) {
        part(std::string_view(d->bytes).substr(from, splice.at - from));
        part(splice.text);
        from = splice.at + splice.length;
    }
    part(std::string_view(d->bytes).substr(from));
}

std::string RegistryDocument::serialize() const
{
    std::string out;
    write([&out](std::string_view part) { out += part; });
    return out;
}

std::vector<RegistrySection> RegistryDocument::sections() const
{
    const RegistryLines &lines = d->lines;
    std::vector<RegistrySection> all;
    d->walk(
        [&](const RawLine &line, std::optional<std::string_view> key) {
            all.push_back(key ? RegistrySection{std::string(*key), {}, {}}
                              : RegistrySection{{}, {}, std::string(lines.raw(line))});
        },
        [&](const RawLine &line, char32_t first) {
            if (all.empty())
                all.push_back({}); // lines above the first key
            RegistrySection &section = all.back();
            if (first == ';' || !section.isKey()) {
                section.values.push_back(RegistryValue::line(std::string(lines.raw(line))));
                return line.next;
            }
            RegistrySyntax::ReadValue read = RegistrySyntax::readValue(lines, line);
            section.values.push_back(std::move(read.value));
            return read.next;
        });
    return all;
}
