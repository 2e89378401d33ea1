// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/commandline.h"

#include "platform/core/filebytes.h"
#include "quillbox_version.h"

#include <string>

namespace qb {

namespace {

// Reads a command's words into options and operands, and makes the start shared by commands: usage
// error, help or version. parseCommandLine() goes through the words once, looks each option up in
// the caller's table and throws UsageError at the first one it cannot accept, so the caller gets a
// full CommandLine or none. startCommand() runs the caller's `parse`, turns a UsageError into a
// message and an exit code, and answers help or version through a writer. An empty result from it
// lets the command go on to its work.
const OptionSpec* findLong(std::span<const OptionSpec> options, std::string_view name) {
    for (const OptionSpec& option : options) {
        if (!option.longName.empty() && option.longName == name) {
            return &option;
        }
    }
    return nullptr;
}

// The letter must match exactly, so 'r' and 'R' are two different options.
const OptionSpec* findShort(std::span<const OptionSpec> options, char name) {
    for (const OptionSpec& option : options) {
        if (option.shortName != '\0' && option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

UsageError valueMissing(std::string_view spelling) {
    return UsageError("l'option " + std::string(spelling) + " attend une valeur");
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words,
                             std::span<const OptionSpec> options) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The size is tested before word[0], so an empty word is not indexed, and it also
        // guarantees that word[1] exists below.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            line.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word[1] == '-') {
            // Without '=' the position is npos and substr() keeps the whole word. "--mode=tous"
            // has it at 6: the spelling is "--mode" and the name looked up "mode".
            const std::size_t equals = word.find('=');
            const std::string spelling = word.substr(0, equals);
            const OptionSpec* option = findLong(options, std::string_view(spelling).substr(2));
            if (option == nullptr) {
                throw UsageError("option inconnue : " + spelling);
            }
            GivenOption given{option->id, spelling, {}};
            if (equals != std::string::npos) {
                if (!option->takesValue) {
                    throw UsageError("l'option " + spelling + " ne prend pas de valeur");
                }
                // Split at the first '=', so "--mode=a=b" gives "a=b", and "--mode=" gives an
                // empty value without an error.
                given.value = word.substr(equals + 1);
            } else if (option->takesValue) {
                if (i + 1 >= words.size()) {
                    throw valueMissing(spelling);
                }
                // The next word is taken whatever it looks like, even "--" or "-x"; stepping `i`
                // keeps the loop from reading it again.
                given.value = words[++i];
            }
            line.options.push_back(std::move(given));
            continue;
        }
        // A group of short options; the first that takes a value ends it.
        for (std::size_t k = 1; k < word.size(); ++k) {
            const std::string spelling = {'-', word[k]};
            const OptionSpec* option = findShort(options, word[k]);
            if (option == nullptr) {
                throw UsageError("option inconnue : " + spelling);
            }
            GivenOption given{option->id, spelling, {}};
            if (option->takesValue) {
                // With 'r' taking no value and 'o' taking one, "-rofile" reaches 'o' at k = 2 and
                // its value is "file". An '=' is not removed here: "-o=x" gives "=x".
                if (k + 1 < word.size()) {
                    given.value = word.substr(k + 1);
                } else if (i + 1 < words.size()) {
                    given.value = words[++i];
                } else {
                    throw valueMissing(spelling);
                }
                line.options.push_back(std::move(given));
                break;
            }
            line.options.push_back(std::move(given));
        }
    }
    return line;
}

void reportUsageError(std::ostream& errors, std::string_view command, const UsageError& error) {
    errors << command << ": " << error.what() << "\n"
           << "Essayez « " << command << " --help ».\n";
}

bool writeHelp(int fd, std::string_view help) {
    return writeAll(fd, help.data(), help.size());
}

std::string versionLine(std::string_view command) {
    return std::string(command) + " (Quillbox) " + kQuillboxVersion + "\n";
}

bool writeVersion(int fd, std::string_view command) {
    const std::string version = versionLine(command);
    return writeAll(fd, version.data(), version.size());
}

std::optional<int> startCommand(const CommandStart& command, int standardOutput,
                                std::ostream& errors, const std::function<HelpOrVersion()>& parse) {
    return startCommand(
        command,
        [standardOutput](std::string_view text) {
            return writeAll(standardOutput, text.data(), text.size());
        },
        errors, parse);
}

std::optional<int> startCommand(const CommandStart& command,
                                const std::function<bool(std::string_view)>& write,
                                std::ostream& errors, const std::function<HelpOrVersion()>& parse) {
    HelpOrVersion asked;
    try {
        // A UsageError ends here as an exit code; an exception of another type passes on to the
        // caller.
        asked = parse();
    } catch (const UsageError& error) {
        reportUsageError(errors, command.name, error);
        return usageExitCode;
    }
    if (!asked.help && !asked.version) {
        return std::nullopt;
    }
    const bool written = asked.help ? write(command.help) : write(versionLine(command.name));
    return written ? 0 : command.unwrittenAnswer;
}

} // namespace qb
