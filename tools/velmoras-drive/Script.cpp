/*
 * Splits a script into numbered lines of words and can give back the raw tail of a line. Parsing
 * records where each word starts in the untouched text, and rest uses that offset to return an
 * argument with its quotes and escapes intact, which the parsed words have lost.
 */
#include "Script.h"

std::string ScriptLine::rest(size_t i) const {
    if (i >= starts.size()) return "";
    // A '#' inside a JSON string is text, not a comment: cut only at a '#' outside quotes.
    std::string out;
    bool inString = false;
    // For the line: set {"a":"#1"} # note, rest(1) starts at offset 4, keeps the quoted '#', stops
    // at the second one and trims the blank before it.
    for (size_t k = starts[i]; k < text.size(); ++k) {
        char c = text[k];
        if (inString) {
            // Copies the escaped character along with its backslash, so an escaped quote does not
            // end the string.
            if (c == '\\' && k + 1 < text.size()) {
                out += c;
                out += text[++k];
                continue;
            }
            if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '#') {
            break;
        }
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptLine> lines;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count too, so numbers in errors match the script as written.
        ++number;
        ScriptLine out;
        out.number = number;
        out.text = line;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            // Tested only where a word would begin, so a '#' inside an unquoted word stays part of
            // it.
            if (c == '#') break;
            std::string word;
            // Taken before the opening quote is skipped, so rest includes that quote.
            out.starts.push_back(i);
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                        word += line[i++];
                    } else if (d == '"') {
                        closed = true;
                        break;
                    } else {
                        word += d;
                    }
                }
                if (!closed) {
                    error = "line " + std::to_string(number) + ": a quoted word is not closed";
                    return std::nullopt;
                }
                // Stored even when empty, so "" counts as a word and keeps the three lists in
                // step.
                out.words.push_back(word);
                out.quoted.push_back(true);
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    word += line[i++];
                out.words.push_back(word);
                out.quoted.push_back(false);
            }
        }
        if (!out.words.empty()) lines.push_back(std::move(out));
        if (end == text.size()) break;
    }
    return lines;
}
