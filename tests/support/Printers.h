#pragma once
// How failed expectations print the platform's values: GoogleTest shows a struct or a scoped
// enum without a printer as raw bytes. Include this in a test that compares them.

#include <initializer_list>
#include <ostream>
#include <utility>

#include "coregraphics/CGGeometry.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

inline void PrintTo(const CGPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CGSize& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const CGRect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height
        << ")";
}
inline void PrintTo(const UIEdgeInsets& i, std::ostream* os) {
    *os << "{top " << i.top << ", left " << i.left << ", bottom " << i.bottom << ", right "
        << i.right << "}";
}

// "Type::name", or "Type(raw)" for a value the list does not name.
template <class E>
void printEnum(E value, std::ostream* os, const char* type,
               std::initializer_list<std::pair<E, const char*>> names) {
    for (const auto& [v, name] : names) {
        if (v == value) {
            *os << type << "::" << name;
            return;
        }
    }
    *os << type << "(" << static_cast<long long>(value) << ")";
}

inline void PrintTo(UIStatusBarStyle v, std::ostream* os) {
    using E = UIStatusBarStyle;
    printEnum(v, os, "UIStatusBarStyle",
              {{E::defaultStyle, "defaultStyle"},
               {E::lightContent, "lightContent"},
               {E::darkContent, "darkContent"}});
}
inline void PrintTo(UIUserInterfaceStyle v, std::ostream* os) {
    using E = UIUserInterfaceStyle;
    printEnum(v, os, "UIUserInterfaceStyle",
              {{E::unspecified, "unspecified"}, {E::light, "light"}, {E::dark, "dark"}});
}
inline void PrintTo(UIInterfaceOrientation v, std::ostream* os) {
    using E = UIInterfaceOrientation;
    printEnum(v, os, "UIInterfaceOrientation",
              {{E::unknown, "unknown"},
               {E::portrait, "portrait"},
               {E::portraitUpsideDown, "portraitUpsideDown"},
               {E::landscapeLeft, "landscapeLeft"},
               {E::landscapeRight, "landscapeRight"}});
}
inline void PrintTo(const UIInterfaceOrientationMask& m, std::ostream* os) {
    using M = UIInterfaceOrientationMask;
    *os << "UIInterfaceOrientationMask{";
    const char* separator = "";
    for (const auto& [bit, name] : {std::pair{M::portraitBit, "portrait"},
                                    std::pair{M::portraitUpsideDownBit, "portraitUpsideDown"},
                                    std::pair{M::landscapeLeftBit, "landscapeLeft"},
                                    std::pair{M::landscapeRightBit, "landscapeRight"}}) {
        if (m.rawValue & bit) *os << separator << name, separator = " | ";
    }
    *os << "}";
}
inline void PrintTo(UIModalPresentationStyle v, std::ostream* os) {
    using E = UIModalPresentationStyle;
    printEnum(v, os, "UIModalPresentationStyle",
              {{E::automatic, "automatic"},
               {E::none, "none"},
               {E::fullScreen, "fullScreen"},
               {E::pageSheet, "pageSheet"},
               {E::formSheet, "formSheet"},
               {E::currentContext, "currentContext"},
               {E::custom, "custom"},
               {E::overFullScreen, "overFullScreen"},
               {E::overCurrentContext, "overCurrentContext"},
               {E::popover, "popover"}});
}
inline void PrintTo(UIModalTransitionStyle v, std::ostream* os) {
    using E = UIModalTransitionStyle;
    printEnum(v, os, "UIModalTransitionStyle",
              {{E::coverVertical, "coverVertical"},
               {E::flipHorizontal, "flipHorizontal"},
               {E::crossDissolve, "crossDissolve"},
               {E::partialCurl, "partialCurl"}});
}
inline void PrintTo(UIKeyboardAppearance v, std::ostream* os) {
    using E = UIKeyboardAppearance;
    printEnum(
        v, os, "UIKeyboardAppearance",
        {{E::defaultAppearance, "defaultAppearance"}, {E::dark, "dark"}, {E::light, "light"}});
}
inline void PrintTo(UIBarButtonItemStyle v, std::ostream* os) {
    using E = UIBarButtonItemStyle;
    printEnum(v, os, "UIBarButtonItemStyle",
              {{E::plain, "plain"}, {E::bordered, "bordered"}, {E::done, "done"}});
}
inline void PrintTo(UIViewContentMode v, std::ostream* os) {
    using E = UIViewContentMode;
    printEnum(v, os, "UIViewContentMode",
              {{E::scaleToFill, "scaleToFill"},
               {E::scaleAspectFit, "scaleAspectFit"},
               {E::scaleAspectFill, "scaleAspectFill"},
               {E::redraw, "redraw"},
               {E::center, "center"},
               {E::top, "top"},
               {E::bottom, "bottom"},
               {E::left, "left"},
               {E::right, "right"},
               {E::topLeft, "topLeft"},
               {E::topRight, "topRight"},
               {E::bottomLeft, "bottomLeft"},
               {E::bottomRight, "bottomRight"}});
}
