#pragma once
// The application's own fatal error: the process stops at once with a trap, as the phone's
// runtime stops it, with no message, no clean-up and nothing written. The crash reporter's
// handlers see it as an illegal instruction and record it.

[[noreturn]] void fatalError();
