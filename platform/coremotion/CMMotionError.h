#pragma once
// What a motion handler receives instead of a sample when a source fails. None of today's
// sources fails (a sensor that stops answering hands over to the keyboard), but handlers are
// written against the contract, which has an error path.

#include <string>

#include "foundation/NSObject.h"

class CMMotionError : public NSObject {
public:
    VM_CLASS(CMMotionError, NSObject)

    CMMotionError() = default;
    CMMotionError(int code, std::string description)
        : code_(code), description_(std::move(description)) {}

    int code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

private:
    int code_ = 0;
    std::string description_;
};
