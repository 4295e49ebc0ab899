#pragma once
// Three view properties interface files set to round a view off and give it a border. They keep
// nothing of their own: each reads and writes the view's layer. The loader knows them as
// "cornerRadius", "borderWidth" and "borderColorApp".

#include <memory>

#include "coregraphics/CGGeometry.h"

class UIColor;
class UIView;

CGFloat cornerRadius(const UIView& view);
// Also turns clipping to the bounds on (and leaves it on for a radius of 0).
void setCornerRadius(UIView& view, CGFloat radius);
// None when the layer has no border colour.
std::shared_ptr<UIColor> borderColorApp(const UIView& view);
// None removes the border colour.
void setBorderColorApp(UIView& view, const std::shared_ptr<UIColor>& color);
CGFloat borderWidth(const UIView& view);
void setBorderWidth(UIView& view, CGFloat width);
