// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startarguments.h"

#include "platform/core/commandline.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace shellstart {

namespace {

// Reads the toolbox's command line before a window exists and answers it with an exit code, or
// with nothing when the toolbox is to start. The words are checked from left to right, with Qt's
// standard options recognised by name and skipped, and the first unacceptable word raises a usage
// error. That error is caught in the same call, reported and turned into an exit code, while help
// and version go to the given descriptor.
constexpr std::string_view kUsage =
    "Usage : quillbox [OPTION-QT...]\n"
    "        quillbox --help | --version\n"
    "\n"
    "Ouvre la barre de lancement de la boîte à outils : comparaison de répertoires, recherche\n"
    "de texte, horodatage, déchargement de modules, icône en bitmap, exportation de tables\n"
    "Paradox et conversion de formulaires, chacun dans sa fenêtre. Une seule copie tourne par\n"
    "utilisateur et par clé d'instance (QUILLBOX_INSTANCE) : un second démarrage amène la\n"
    "copie en cours au premier plan.\n"
    "\n"
    "  -h, --help     écrit cette aide\n"
    "  --version      écrit la version\n"
    "\n"
    "Les options standard de Qt sont acceptées, comme -display AFFICHAGE ou -platform NOM.\n"
    "En ligne de commande : quillbox-dfm, quillbox-export et quillbox-compare.\n";

constexpr std::string_view kCommand = "quillbox";

// Qt's standard options (the application's, the widgets' and the X11 platform's), each
// written with one dash or two. Those of the first list take the next word as their value;
// those of the second take it after "=" too.
constexpr std::array<std::string_view, 12> kQtValueOptions = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
};
constexpr std::array<std::string_view, 3> kQtJoinedValueOptions = {"style", "stylesheet",
                                                                   "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtFlags = {
    "reverse", "widgetcount", "nograb", "dograb", "sync",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

enum class Answer { Start, Help, Version };

// Reads the words after the program's name; raises qb::UsageError for one it does not take.
Answer readWords(int argc, char** argv) {
    Answer answer = Answer::Start;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            answer = Answer::Help;
            continue;
        }
        if (word == "--version") {
            // A request for help outranks one for the version in either order, so "--version
            // --help" and "--help --version" both end as Help. The loop goes on after either, so a
            // wrong word later in the line is still an error.
            answer = answer == Answer::Help ? answer : Answer::Version;
            continue;
        }
        // The length test comes first because word[1] is read below; an empty word or a lone "-"
        // is refused here.
        if (word.size() < 2 || word[0] != '-') {
            throw qb::UsageError("argument inattendu : " + std::string(word));
        }
        std::string_view name = word.substr(word[1] == '-' ? 2 : 1);
        const auto equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        // Without "=", equals is npos and substr keeps the whole name.
        name = name.substr(0, equals);
        const bool joined = listed(kQtJoinedValueOptions, name);
        // "-platform xcb" takes this branch. "-style=fusion" goes to the next one and passes as
        // joined, whereas "-platform=xcb" is refused there.
        if ((listed(kQtValueOptions, name) && !valueGiven) || (joined && !valueGiven)) {
            // Steps over the value without looking at it, so in "-title --help" the second word is
            // a title and no help is written.
            if (++i >= argc) {
                throw qb::UsageError("l'option " + std::string(word) + " attend une valeur");
            }
        } else if (!(joined || (listed(kQtFlags, name) && !valueGiven))) {
            throw qb::UsageError("option inconnue : " +
                                 std::string(word.substr(0, word.find('='))));
        }
    }
    return answer;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv, int standardOutput,
                                     std::ostream& errors) {
    Answer answer = Answer::Start;
    try {
        answer = readWords(argc, argv);
    } catch (const qb::UsageError& error) {
        qb::reportUsageError(errors, kCommand, error);
        return qb::usageExitCode;
    }
    switch (answer) {
    case Answer::Start:
        return std::nullopt;
    case Answer::Help:
        // A failed write gives 1, so a caller can tell that the text did not get out.
        return qb::writeHelp(standardOutput, kUsage) ? 0 : 1;
    case Answer::Version:
        return qb::writeVersion(standardOutput, kCommand) ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace shellstart
