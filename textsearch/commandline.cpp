// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/commandline.h"

namespace qb {

namespace {

// quoteCommandWord lists these same four bytes among those that force quotes; a blank added only
// here would let a word it left plain be split in two.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Before any other byte the backslash is kept as an ordinary byte, so "a\b" in double quotes keeps
// all three bytes.
bool escapableInDoubleQuotes(char c) {
    return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n';
}

} // namespace

std::string viewerNotStartedMessage(std::string_view program) {
    return "Impossible de lancer \u00AB\u00A0" + std::string(program) + "\u00A0\u00BB";
}

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // a word has begun, perhaps empty as in ''
    std::size_t i = 0;
    // The flag decides, not the length of the word, so '' still gives an empty argument while a
    // run of blanks gives none.
    const auto finishWord = [&] {
        if (inWord) {
            words.push_back(std::move(word));
            word.clear();
            inWord = false;
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            finishWord();
            ++i;
        } else if (c == '\'') {
            // A quote neither ends nor starts a word by itself: a'b c'd is the one word ab cd.
            inWord = true;
            const auto close = text.find('\'', i + 1);
            const auto end = close == std::string_view::npos ? text.size() : close;
            word.append(text.substr(i + 1, end - i - 1));
            i = end == text.size() ? end : end + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size() &&
                    escapableInDoubleQuotes(text[i + 1])) {
                    // An escaped line end is skipped with its backslash, which joins the two
                    // lines.
                    if (text[i + 1] != '\n') {
                        word += text[i + 1];
                    }
                    i += 2;
                } else {
                    word += text[i++];
                }
            }
            if (i < text.size()) {
                ++i; // the closing quote
            }
        } else if (c == '\\') {
            inWord = true;
            if (i + 1 < text.size()) {
                if (text[i + 1] != '\n') {
                    word += text[i + 1];
                }
                i += 2;
            } else {
                word += c; // a backslash at the very end keeps itself
                ++i;
            }
        } else {
            inWord = true;
            word += c;
            ++i;
        }
    }
    // No blank need follow the last word, so it is stored here.
    finishWord();
    return words;
}

std::string quoteCommandWord(std::string_view word) {
    // An empty word needs its quotes, or splitCommandLine would see nothing there.
    const bool plain =
        !word.empty() && word.find_first_of(" \t\r\n'\"\\") == std::string_view::npos;
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // For example it's becomes 'it'\''s': three pieces with no blank between them, read
            // back as one word.
            quoted += "'\\''"; // close, an escaped quote, open again
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace qb
