#pragma once

#include "uikit/NSAttributedString.h"

class NSMutableAttributedString : public NSAttributedString {
public:
    VM_CLASS(NSMutableAttributedString, NSAttributedString)

    NSMutableAttributedString() = default;
    explicit NSMutableAttributedString(std::string string, const NSAttributes& attributes = {})
        : NSAttributedString(std::move(string), attributes) {}
    explicit NSMutableAttributedString(const NSAttributedString& other);

    // Each of these takes a range in UTF-16 units; a range past the end is a program fault.
    void addAttribute(const std::string& name, const Any& value, const NSRange& rangeUtf16);
    void addAttributes(const NSAttributes& attributes, const NSRange& rangeUtf16);
    // Replaces all attributes over the range.
    void setAttributes(const NSAttributes& attributes, const NSRange& rangeUtf16);
    void removeAttribute(const std::string& name, const NSRange& rangeUtf16);
    void append(const NSAttributedString& other);
    void replaceCharacters(const NSRange& inUtf16, const std::string& with);
};
