#pragma once
// One answered card. The round screen fills both fields before it keeps the record and the
// results screen lists it; both hold the same object. An empty field reads as an empty word
// and as not guessed.

#include <optional>
#include <string>

class Question {
public:
    Question() = default;
    Question(std::string text, bool isCorrect) : question(std::move(text)), correct(isCorrect) {}

    std::optional<std::string> question;  // the word of the card
    std::optional<bool> correct;          // true: guessed; false: passed
};
