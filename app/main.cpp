#include <cstdio>

// The editor's window is not built yet; say so rather than pretend.
int main() {
    std::fprintf(stderr, "ostrane: there is no editor window yet; only the file library exists.\n");
    return 1;
}
