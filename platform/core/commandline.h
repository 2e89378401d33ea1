// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What every command for scripts answers in the same way: how its words are read, a command
// line it will not run, its help and its version.
namespace qb {

// A command line the command will not run; nothing has been done.
class UsageError : public Error {
public:
    using Error::Error;
};

// One option a command takes: "--name", and "-c" when it has a short form.
struct OptionSpec {
    int id;                    // the command's own number for it
    std::string_view longName; // "recursive" for --recursive; empty for a short form alone
    char shortName = '\0';     // 'r' for -r; none when '\0'
    bool takesValue = false;   // "--mode tous", "--mode=tous", "-o FILE", "-oFILE"
};

// An option as it was given, in the order of the command line.
struct GivenOption {
    int id;
    std::string spelling; // "--mode" or "-o", as written: messages name it so
    std::string value;    // empty for an option that takes none
};

struct CommandLine {
    std::vector<GivenOption> options;
    std::vector<std::string> operands;
};

// Reads the words after the command's name as the shell user expects: options and operands
// in any order, "--" ends the options, "-" (and the empty word) is an operand, short options
// may be grouped ("-rz") and the short option that takes a value takes the rest of its word
// or the next one. Raises UsageError "option inconnue : X", "l'option X attend une valeur",
// "l'option X ne prend pas de valeur".
CommandLine parseCommandLine(const std::vector<std::string>& words,
                             std::span<const OptionSpec> options);

// "quillbox-x: message" and the line that points to the help.
void reportUsageError(std::ostream& errors, std::string_view command, const UsageError& error);

// The help as it is, or "quillbox-x (Quillbox) 1.1"; false when it could not be written.
bool writeHelp(int fd, std::string_view help);
bool writeVersion(int fd, std::string_view command);
std::string versionLine(std::string_view command);

// The exit code of a command line the command will not run, for every command.
inline constexpr int usageExitCode = 2;

// What a command line asks of every command instead of its work.
struct HelpOrVersion {
    bool help = false;
    bool version = false;
};

// A command as the start every command shares needs it.
struct CommandStart {
    std::string_view name; // "quillbox-x": in its usage errors and its version line
    std::string_view help; // what --help writes
    int unwrittenAnswer;   // the exit code when the help or the version could not be written
};

// The start every command makes before its work. `parse` reads the command line into the
// command's own options and tells whether it asks for the help or the version; a UsageError
// it raises is reported on `errors` and ends the command with usageExitCode. The help (also
// when the version is asked too), else the version, is written to `standardOutput` and ends
// the command with 0, or with `unwrittenAnswer`. Nothing: the command goes on to its work.
std::optional<int> startCommand(const CommandStart& command, int standardOutput,
                                std::ostream& errors, const std::function<HelpOrVersion()>& parse);
// The same for a command whose standard output is a stream of its own: `write` writes the
// whole text and tells whether it could.
std::optional<int> startCommand(const CommandStart& command,
                                const std::function<bool(std::string_view)>& write,
                                std::ostream& errors, const std::function<HelpOrVersion()>& parse);

} // namespace qb
