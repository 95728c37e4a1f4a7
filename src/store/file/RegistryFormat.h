#pragma once

#include "store/file/RegistryDocument.h"

#include <string>
#include <string_view>

// The registry editor's export format (.reg).
namespace RegistryFormat {

// Reads version 5 (UTF-8, or UTF-16 with a byte-order mark) and REGEDIT4
// (also in the Windows code page) files, and notes their form. A line that
// cannot be read (no text in the file's encoding, control characters such as
// NUL) costs only itself, see RegistryValue::Form; so does a missing header.
RegistryDocument parse(std::string_view data);

// Writes the document in its form: the file's encoding, header and line ends,
// version 5 in UTF-8 with LF for a new one. Lines kept from reading are
// written back as they were read.
std::string serialize(const RegistryDocument &document);

} // namespace RegistryFormat
