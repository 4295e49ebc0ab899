#pragma once
// Appearance proxies: class-wide default values that every instance made afterwards starts
// with. A class keeps its proxied values in a plain struct and reaches the one shared copy
// through UIAppearance<Values>::proxy(); the class's constructor reads it.
//
//     struct UITextFieldAppearance { std::optional<UIKeyboardAppearance> keyboardAppearance; };
//     UITextField::appearance() -> UIAppearance<UITextFieldAppearance>::proxy()

template <class Values>
class UIAppearance {
public:
    static Values& proxy() {
        static Values values;
        return values;
    }
    // Forgets every value set (between tests).
    static void reset() { proxy() = Values{}; }
};
