#pragma once
// The colour of a text field's placeholder, kept in its attributed placeholder. The loader
// knows it as "placeholderColor".

#include <memory>

class UIColor;
class UITextField;

// The foreground colour at the start of the attributed placeholder; none when there is none,
// it is empty, or it has no colour there.
std::shared_ptr<UIColor> placeholderColor(const UITextField& field);
// Makes the attributed placeholder the plain placeholder text (empty text without one) in the
// colour; none changes nothing.
void setPlaceholderColor(UITextField& field, const std::shared_ptr<UIColor>& color);
