// Any bytes as a store file: the reader must neither crash nor hang; what it
// reads must write back byte for byte (a header put in front of a file that
// has none); and a save of the program's six values must change those values
// alone, in the file's form, every other section reading as it did.
#include "store/Utf8.h"
#include "store/file/RegistryDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Key = "HKEY_CURRENT_USER\\Software\\Korvel\\vostraline";

[[noreturn]] void fail(const char *what, const std::string &written)
{
    std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, written.c_str());
    std::abort();
}

// The sections but the program's key, which the save may change.
std::vector<RegistrySection> othersOf(const RegistryDocument &document)
{
    std::vector<RegistrySection> others;
    for (RegistrySection &section : document.sections()) {
        if (!RegistryDocument::sameName(section.key, Key))
            others.push_back(std::move(section));
    }
    return others;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const RegistryDocument document = RegistryDocument::read(input);
    const std::string written = document.serialize();
    if (document.hasHeader() && written != input)
        fail("a file read and written unchanged is another file", written);
    const RegistryDocument again = RegistryDocument::read(written);
    // The Windows code page is told from UTF-8 only by bytes that are no UTF-8.
    using Encoding = RegistryFileForm::Encoding;
    const bool codePage = document.form().encoding == Encoding::Windows1252 && again.form().encoding == Encoding::Utf8
        && Utf8::isValid(written);
    if (!again.hasHeader() || again.form().crlf != document.form().crlf
        || (!codePage && again.form().encoding != document.form().encoding))
        fail("what was read reads back in another form once written", written);
    if (!codePage && again.sections() != document.sections())
        fail("what was read reads back with other values", written);

    // The six values as a save writes them.
    RegistryDocument saving = RegistryDocument::read(input);
    const char *const names[] = {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};
    saving.addKey(Key);
    for (std::uint32_t i = 0; i < 6; ++i)
        saving.setValue(Key, RegistryValue::fromDword(names[i], i + 7));
    const std::string saved = saving.serialize();
    const RegistryDocument after = RegistryDocument::read(saved);
    // The save may take the code page's last byte that is no UTF-8 out.
    const bool savedCodePage = document.form().encoding == Encoding::Windows1252
        && after.form().encoding == Encoding::Utf8 && Utf8::isValid(saved);
    if ((!savedCodePage && after.form().encoding != document.form().encoding)
        || after.form().crlf != document.form().crlf)
        fail("the save changed the file's form", saved);
    for (std::uint32_t i = 0; i < 6; ++i) {
        const RegistryValue *value = after.value(Key, names[i]);
        if (!value || value->form != RegistryValue::Form::Dword || value->dword != i + 7)
            fail("a value the save wrote reads otherwise", saved);
    }
    if (!codePage && !savedCodePage && othersOf(after) != othersOf(again))
        fail("the save changed another key", saved);
    return 0;
}
