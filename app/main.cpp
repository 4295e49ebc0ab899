#include <cstdio>

int main() {
    std::fprintf(stderr, "Velmoras: the game screen is not built yet; run ./check to see what works.\n");
    return 1;
}
