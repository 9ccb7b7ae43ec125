#pragma once

#include <QByteArray>
#include <QString>

namespace tav::logic {

// A position file is about a hundred bytes; anything beyond this is not one, whatever it holds.
constexpr qsizetype maxPositionFileBytes = 1 << 20;

// The whole content of the regular file at `path`, at most maxPositionFileBytes long. Never
// blocks on a pipe and never loads more than the bound; throws Error saying why the file cannot
// serve as a position file. Qt resource paths (":/...") are read from the resources.
QByteArray readPositionFileBytes(const QString& path);

} // namespace tav::logic
