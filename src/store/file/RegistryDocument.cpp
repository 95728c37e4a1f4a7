#include "store/file/RegistryDocument.h"

bool RegistryDocument::sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool RegistryDocument::isBelow(const QString &key, const QString &ancestor)
{
    return key.size() > ancestor.size() && key.at(ancestor.size()) == QLatin1Char('\\')
        && key.startsWith(ancestor, Qt::CaseInsensitive);
}

RegistrySection *RegistryDocument::findSection(const QString &key)
{
    for (RegistrySection &s : sections) {
        if (s.isKey() && sameName(s.key, key))
            return &s;
    }
    return nullptr;
}

const RegistrySection *RegistryDocument::findSection(const QString &key) const
{
    return const_cast<RegistryDocument *>(this)->findSection(key);
}

bool RegistryDocument::hasKey(const QString &key) const
{
    for (const RegistrySection &s : sections) {
        if (s.isKey() && (sameName(s.key, key) || isBelow(s.key, key)))
            return true;
    }
    return false;
}

const RegistryValue *RegistryDocument::value(const QString &key, const QString &name) const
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

RegistrySection &RegistryDocument::section(const QString &key)
{
    if (RegistrySection *s = findSection(key))
        return *s;
    // Keep a key ahead of its subkeys, as the registry editor lists them.
    qsizetype at = sections.size();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (isBelow(sections.at(i).key, key)) {
            at = i;
            break;
        }
    }
    sections.insert(at, RegistrySection{key, {}, {}});
    return sections[at];
}

void RegistryDocument::addKey(const QString &key)
{
    if (!hasKey(key))
        section(key);
}

void RegistryDocument::setValue(const QString &key, const RegistryValue &value)
{
    RegistrySection &s = section(key);
    for (RegistryValue &v : s.values) {
        if (v.isValue() && sameName(v.name, value.name)) {
            // The name keeps its spelling and the comment behind it stays.
            const QString spelling = v.name;
            const QString comment = v.comment;
            v = value;
            v.name = spelling;
            if (v.comment.isEmpty())
                v.comment = comment;
            return;
        }
    }
    s.values.append(value);
}
