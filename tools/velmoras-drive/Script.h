#pragma once
// The driver's script: one command a line, '#' starts a comment, words separated by blanks,
// a word with blanks in double quotes with \" and \\ inside.

#include <optional>
#include <string>
#include <vector>

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
    std::vector<bool> quoted;    // per word: written in double quotes
    std::vector<size_t> starts;  // per word: where it begins in text
    std::string text;            // the line as written
    // The line from word i to its end (before a comment), as written: for JSON arguments.
    std::string rest(size_t i) const;
};

// The lines that hold a command; an unterminated quote or a stray escape is an error naming
// the line.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error);
