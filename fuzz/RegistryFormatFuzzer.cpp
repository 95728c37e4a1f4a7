// Any bytes as a store file: the reader must neither crash nor hang, and
// what it reads must write back, in the same form, to a file that reads as
// the same values.
#include "store/Utf8.h"
#include "store/file/RegistryFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what, const std::string &written)
{
    std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, written.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const RegistryDocument document = RegistryFormat::parse(input);
    const std::string written = RegistryFormat::serialize(document);
    const RegistryDocument again = RegistryFormat::parse(written);
    // The Windows code page is told from UTF-8 only by bytes that are no UTF-8:
    // once the lines that held them are gone, the file may read as UTF-8.
    using Encoding = RegistryFileForm::Encoding;
    const bool codePage = document.form.encoding == Encoding::Windows1252 && again.form.encoding == Encoding::Utf8
        && Utf8::isValid(written);
    if (!again.hasHeader() || again.form.crlf != document.form.crlf
        || (!codePage && again.form.encoding != document.form.encoding))
        fail("what was read reads back in another form once written", written);
    // Such a file keeps its bytes, though its texts then read otherwise.
    if (!codePage && again.sections != document.sections)
        fail("what was read reads back with other values", written);
    if (RegistryFormat::serialize(again) != written)
        fail("writing the same values twice gives two files", written);
    return 0;
}
