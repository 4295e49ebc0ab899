#pragma once
// The marketing name of the device the game runs on ("iPhone 11", "iPad Air 2"), worked out from
// its hardware identifier; the bug-report mail carries it. Simulator hosts ("i386", "x86_64", so
// an x86_64 desktop too) read as "Simulator " and the simulated device's name.

#include <cstddef>
#include <string>

// Worked out on the first read, once for the whole process (safe against racing first reads),
// and returned unchanged afterwards, also if the environment changes meanwhile.
const std::string& deviceModelName();

// The name for a hardware identifier: the table's name on an exact, case-sensitive match; for
// "i386" and "x86_64" "Simulator " and the name of SIMULATOR_MODEL_IDENTIFIER (default "iOS");
// anything else unchanged.
std::string modelName(const std::string& forIdentifier);

// The identifier in a system-information `machine` field: every byte in order except the zero
// bytes, wherever they stand. Bytes of 128 and more are no ASCII character and are skipped too,
// so the mail never carries broken text.
std::string hardwareIdentifier(const char* machine, size_t size);
