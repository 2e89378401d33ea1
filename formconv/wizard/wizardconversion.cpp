// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/wizard/wizardconversion.h"

#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/core/pathstatus.h"
#include "platform/core/siblingname.h"
#include "platform/core/text.h"

#include <exception>

namespace qb::formconv::wizard {

namespace {

// The extension of the file name, full stop included; empty when the name has none.
std::string_view extensionOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

} // namespace

std::string sourcePathFor(std::string_view path, Direction direction) {
    if (equalsIgnoringAsciiCase(extensionOf(path), sourceExtension(direction))) {
        return std::string(path);
    }
    return siblingName(changeFileExt(path, sourceExtension(direction)));
}

bool convertFormOrText(const std::string& path, Direction direction) {
    try {
        const std::string source = sourcePathFor(path, direction);
        convertFile(source, outputPathFor(source, direction), direction);
        return true;
    } catch (const std::exception&) {
        // The toolbox's errors and running out of memory alike: the file did not convert.
        return false;
    }
}

bool fileExists(const std::string& path) {
    return pathExists(path);
}

std::vector<std::string> sourceFilesIn(const std::string& directory, std::string_view mask) {
    std::vector<std::string> paths;
    try {
        for (const FoundFile& found : findFiles(directory, mask, 0)) {
            paths.push_back(joinPath(directory, found.name));
        }
    } catch (const qb::EInOutError&) {
        // As a directory search that finds nothing: the run reports 0 files converted.
        paths.clear();
    }
    return paths;
}

} // namespace qb::formconv::wizard
