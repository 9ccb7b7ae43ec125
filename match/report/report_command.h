#pragma once

#include <QString>

namespace tav::report {

// Writes the results page of the run in `dir` to `file`, by rename, so that the file is either
// the old one or the whole new page. Returns tavmatch's exit status: 0 written, 1 the page
// could not be written, 2 the folder cannot be read or holds no run (nothing written).
int writeReport(const QString& dir, const QString& file);

} // namespace tav::report
