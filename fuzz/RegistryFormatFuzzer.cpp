// Any bytes as a store file: the reader must neither crash nor hang, and
// what it reads must write back, in the same form, to a file that reads as
// the same values.
#include "store/file/RegistryFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &written)
{
    std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, written.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const RegistryDocument document = RegistryFormat::parse(input);
    const QByteArray written = RegistryFormat::serialize(document);
    const RegistryDocument again = RegistryFormat::parse(written);
    // The Windows code page is told from UTF-8 only by bytes that are no UTF-8:
    // once the lines that held them are gone, the file may read as UTF-8.
    using Encoding = RegistryFileForm::Encoding;
    const bool codePage = document.form.encoding == Encoding::Windows1252 && again.form.encoding == Encoding::Utf8
        && QByteArrayView(written).isValidUtf8();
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
