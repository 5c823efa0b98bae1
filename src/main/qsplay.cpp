#include <cstdio>

int main() {
  std::puts("qsplay: the player is not built yet");
  return 0;
}
