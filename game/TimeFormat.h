#pragma once
// The clock face of a round and of the round set-up screen: minutes and seconds, two digits
// each ("03:00", "00:59"). Hours are dropped; a round never lasts one.

#include <cstdint>
#include <string>

std::string minutesSecondsText(int64_t seconds);
