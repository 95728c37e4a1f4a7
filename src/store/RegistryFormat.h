#pragma once

#include "store/RegistryDocument.h"

#include <QByteArray>

#include <optional>

// The registry editor's export format (.reg).
namespace RegistryFormat {

// A larger file is taken as damaged rather than read: settings are a few hundred bytes.
inline constexpr qsizetype MaxFileSize = 4 * 1024 * 1024;

// Reads version 5 (UTF-8, or UTF-16 with a byte-order mark) and REGEDIT4 files.
// A line that cannot be read costs only itself (see RegistryValue::Form).
// Empty when the data is no such file at all: no header, not text (control
// characters such as NUL), or too large.
std::optional<RegistryDocument> parse(const QByteArray &data);

// Writes version 5 in UTF-8 with LF line ends; lines kept from reading are
// written back as they were read.
QByteArray serialize(const RegistryDocument &document);

} // namespace RegistryFormat
