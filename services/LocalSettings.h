#pragma once
// The keys of the local settings kept in the standard UserDefaults store. Keys are matched
// exactly, capitals included, so the odd ones ("IsPowerUserShown", the misspelt
// "DidChangedAppereanceFromApp") must stay as they are or stored settings are lost.
//
//   key                           kind          written by              read with
//   isAllSetup                    flag          onboarding's end        valueForKey (a flag only)
//   isSoundEnable                 flag          launch, sound switch    objectForKey (a flag only)
//   IsPowerUserShown              flag          the thank-you popup     objectForKey (present?)
//   RateCountGameOver             whole number  nothing                 objectForKey (a number
//   only) DidChangedAppereanceFromApp   flag          nothing                 boolForKey
//   isDarkModeOnDevice            flag          trait changes           nothing

namespace LocalSettingsKeys {
inline constexpr const char* isAllSetup = "isAllSetup";
inline constexpr const char* isSoundEnable = "isSoundEnable";
inline constexpr const char* IsPowerUserShown = "IsPowerUserShown";
inline constexpr const char* RateCountGameOver = "RateCountGameOver";
inline constexpr const char* DidChangedAppereanceFromApp = "DidChangedAppereanceFromApp";
inline constexpr const char* isDarkModeOnDevice = "isDarkModeOnDevice";
}  // namespace LocalSettingsKeys
