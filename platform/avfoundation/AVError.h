#pragma once
// The error the audio classes throw where the platform's own would throw. Callers print its
// localizedDescription(), so the text names what failed and why in plain words.

#include <stdexcept>
#include <string>

class AVError : public std::runtime_error {
public:
    enum class Code {
        deviceUnavailable = 1,  // no audio device could be opened
        fileNotFound,
        undecodable,  // the file is there but holds no audio the machine can decode
    };

    AVError(Code code, const std::string& localizedDescription)
        : std::runtime_error(localizedDescription), code_(code) {}

    Code code() const { return code_; }
    std::string localizedDescription() const { return what(); }

private:
    Code code_;
};
