/*
 * Gives GoogleTest readable text for geometry values and for enums of the platform and hosted
 * layers. GoogleTest finds a PrintTo by argument-dependent lookup, so the overloads stand in the
 * global namespace with the types they print, and they are inline so that several test files can
 * include them. Geometry is written field by field. The enum overloads pass their value, a label
 * and a table of names to printEnum, which writes the matching name or the raw number. The
 * orientation mask can hold several bits at once, so it has its own loop.
 */
#pragma once
// How failed expectations print the platform's values: GoogleTest shows a struct or a scoped
// enum without a printer as raw bytes. Include this in a test that compares them.

#include <initializer_list>
#include <ostream>
#include <utility>

#include "avfoundation/AVError.h"
#include "coregraphics/CGGeometry.h"
#include "foundation/SingleInstanceChannel.h"
#include "hosted/HostedError.h"
#include "hosted/ImageDiskCache.h"
#include "hosted/ImageLoader.h"
#include "hosted/RemoteConfig.h"
#include "hosted/RemoteConfigValue.h"
#include "messageui/MFMailComposeViewController.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

// A point at x 10 and y 20.5 prints as "(10, 20.5)". The numbers take the stream's precision, six
// significant digits by default, so two values that differ only beyond that print alike even
// though their comparison failed.
inline void PrintTo(const CGPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CGSize& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
// An origin of (0, 64) with a size of 320 by 416 prints as "(0, 64, 320 x 416)"; the last pair is
// the width and height, not the far corner.
inline void PrintTo(const CGRect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height
        << ")";
}
// The sides are labelled because four bare numbers would not show which order they come in.
inline void PrintTo(const UIEdgeInsets& i, std::ostream* os) {
    *os << "{top " << i.top << ", left " << i.left << ", bottom " << i.bottom << ", right "
        << i.right << "}";
}

// "Type::name", or "Type(raw)" for a value the list does not name.
template <class E>
void printEnum(E value, std::ostream* os, const char* type,
               std::initializer_list<std::pair<E, const char*>> names) {
    // The search runs from the front, so if two rows held the same value the first would give the
    // name. E is deduced from the value argument alone, since the nested braces take no part in
    // deduction; that lets callers write plain {value, name} rows.
    for (const auto& [v, name] : names) {
        if (v == value) {
            *os << type << "::" << name;
            // Returning here keeps the raw form for values without a row: a 99 that matched
            // nothing under the label "UIStatusBarStyle" would print as "UIStatusBarStyle(99)".
            return;
        }
    }
    *os << type << "(" << static_cast<long long>(value) << ")";
}

// E only shortens the rows. The printed label is a separate string, so renaming a type or an
// enumerator means changing its text here as well.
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
// A value here is one orientation, so a single lookup is enough; a set of them is a
// UIInterfaceOrientationMask and goes through the next overload.
inline void PrintTo(UIInterfaceOrientation v, std::ostream* os) {
    using E = UIInterfaceOrientation;
    printEnum(v, os, "UIInterfaceOrientation",
              {{E::unknown, "unknown"},
               {E::portrait, "portrait"},
               {E::portraitUpsideDown, "portraitUpsideDown"},
               {E::landscapeLeft, "landscapeLeft"},
               {E::landscapeRight, "landscapeRight"}});
}
// Lists the names of the bits that are set: portrait with landscapeLeft prints
// "UIInterfaceOrientationMask{portrait | landscapeLeft}", and an empty mask prints empty braces.
// Bits outside the four named ones are not shown, so masks that differ only there print the same.
inline void PrintTo(const UIInterfaceOrientationMask& m, std::ostream* os) {
    using M = UIInterfaceOrientationMask;
    *os << "UIInterfaceOrientationMask{";
    // Empty until the first name is written, so the bar comes only between names.
    const char* separator = "";
    // The rows must share one type to form a list. std::pair's deduction turns each literal into a
    // const char*, so names of different lengths still fit together.
    for (const auto& [bit, name] : {std::pair{M::portraitBit, "portrait"},
                                    std::pair{M::portraitUpsideDownBit, "portraitUpsideDown"},
                                    std::pair{M::landscapeLeftBit, "landscapeLeft"},
                                    std::pair{M::landscapeRightBit, "landscapeRight"}}) {
        // The comma operator keeps both the output and the change of separator under the one if,
        // so a bit that is not set leaves the separator alone.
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
// The order of the rows has no effect on the result while their values differ.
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

// For an enum nested in a class the lookup covers the namespace around that class, so this
// overload is found like the others. The label leaves the class out: a failure reads
// "Outcome::refused".
inline void PrintTo(SingleInstanceChannel::Outcome v, std::ostream* os) {
    using E = SingleInstanceChannel::Outcome;
    printEnum(v, os, "Outcome",
              {{E::listening, "listening"},
               {E::handedOver, "handedOver"},
               {E::refused, "refused"},
               {E::unavailable, "unavailable"}});
}
inline void PrintTo(SingleInstanceChannel::Request::Kind v, std::ostream* os) {
    using E = SingleInstanceChannel::Request::Kind;
    printEnum(v, os, "Request::Kind", {{E::activate, "activate"}, {E::shortcut, "shortcut"}});
}
// The label includes the class because AVError has a Code too, and "Code::" alone would not tell
// the two apart.
inline void PrintTo(HostedError::Code v, std::ostream* os) {
    using E = HostedError::Code;
    printEnum(v, os, "HostedError::Code",
              {{E::notConfigured, "notConfigured"},
               {E::badAddress, "badAddress"},
               {E::unreachable, "unreachable"},
               {E::badStatus, "badStatus"},
               {E::badReply, "badReply"},
               {E::cancelled, "cancelled"}});
}
inline void PrintTo(RemoteConfigFetchStatus v, std::ostream* os) {
    using E = RemoteConfigFetchStatus;
    printEnum(v, os, "RemoteConfigFetchStatus",
              {{E::noFetchYet, "noFetchYet"}, {E::success, "success"}, {E::failure, "failure"}});
}
inline void PrintTo(RemoteConfigValue::Source v, std::ostream* os) {
    using E = RemoteConfigValue::Source;
    printEnum(v, os, "RemoteConfigValue::Source",
              {{E::staticValue, "staticValue"},
               {E::defaultValue, "defaultValue"},
               {E::remote, "remote"}});
}
inline void PrintTo(ImageLoader::CacheType v, std::ostream* os) {
    using E = ImageLoader::CacheType;
    printEnum(v, os, "ImageLoader::CacheType",
              {{E::none, "none"}, {E::disk, "disk"}, {E::memory, "memory"}});
}
// A damaged entry has its own name, so a failure shows whether the lookup found nothing or found
// something it could not use.
inline void PrintTo(ImageDiskCache::Lookup v, std::ostream* os) {
    using E = ImageDiskCache::Lookup;
    printEnum(v, os, "ImageDiskCache::Lookup",
              {{E::hit, "hit"}, {E::miss, "miss"}, {E::damaged, "damaged"}});
}
inline void PrintTo(MFMailComposeResult v, std::ostream* os) {
    using E = MFMailComposeResult;
    printEnum(v, os, "MFMailComposeResult",
              {{E::cancelled, "cancelled"},
               {E::saved, "saved"},
               {E::sent, "sent"},
               {E::failed, "failed"}});
}
inline void PrintTo(AVError::Code v, std::ostream* os) {
    using E = AVError::Code;
    printEnum(v, os, "AVError::Code",
              {{E::deviceUnavailable, "deviceUnavailable"},
               {E::fileNotFound, "fileNotFound"},
               {E::undecodable, "undecodable"}});
}
