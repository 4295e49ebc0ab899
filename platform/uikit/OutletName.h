#pragma once
// The outlet name an interface file gave a view, kept on the view so that tools (the scripted
// driver, tests) can find views the way the screen's code names them.

#include <optional>
#include <string>

class NSObject;

void setOutletName(NSObject& view, const std::string& name);
std::optional<std::string> outletName(const NSObject& view);
