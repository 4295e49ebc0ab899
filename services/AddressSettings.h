#pragma once
// The outside addresses the game uses, fixed when it is built. A distributor changes them here
// and nowhere else:
//   storeWebAddress  scheme and host of the app store's web pages, no trailing "/"
//   appStoreId       this app's identifier in that store, decimal digits
//   termsPageUrl     the terms-of-use page (its path is "terms"; bundle: is a page of the bundle)
//   privacyPageUrl   the privacy-policy page (its path is "privacy")
//   supportMailbox   the one recipient of every mail the game composes (the bundle's legal
//                    pages, resources/privacy.html and terms.html, name it too)

#include <string>

inline constexpr const char* storeWebAddress = "https://apps.example.com";
inline constexpr const char* appStoreId = "7350418269";
// The legal pages ship in the bundle, so they read the same offline; an http(s) address here is
// loaded as it is.
inline constexpr const char* termsPageUrl = "bundle:///terms";
inline constexpr const char* privacyPageUrl = "bundle:///privacy";
inline constexpr const char* supportMailbox = "support@velmoras.example.com";

// The store's write-review page, in the two spellings the screens use: "/app/id..." for the
// HELP US rating alert (home and results screens), "/app/ID..." for the Settings screen's
// option and the thank-you popup. The store accepts both; they stay apart so each screen
// sends exactly the link it always has.
std::string writeReviewLinkLowerId();
std::string writeReviewLinkUpperId();
