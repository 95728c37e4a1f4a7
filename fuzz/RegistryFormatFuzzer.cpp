// Any bytes as a store file: the reader must neither crash nor hang, and
// whatever it accepts must write back to a file that reads as the same values.
#include "store/RegistryFormat.h"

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
    const std::optional<RegistryDocument> document = RegistryFormat::parse(input);
    if (!document)
        return 0;
    const QByteArray written = RegistryFormat::serialize(*document);
    const std::optional<RegistryDocument> again = RegistryFormat::parse(written);
    if (!again)
        fail("what was read does not read back once written", written);
    if (again->sections != document->sections)
        fail("what was read reads back with other values", written);
    if (RegistryFormat::serialize(*again) != written)
        fail("writing the same values twice gives two files", written);
    return 0;
}
