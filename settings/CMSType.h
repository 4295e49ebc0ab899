#pragma once
// Which of the maker's two legal pages the web-page screen shows.

enum class CMSType : int {
    termsOfUse = 0,  // the default
    privacyPolicy = 1,
};
