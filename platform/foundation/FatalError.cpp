/*
 * Ends the process with a trap instruction and never returns.
 */
#include "foundation/FatalError.h"

void fatalError() {
    __builtin_trap();
}
