#include <cstdio>

int main() {
  std::puts("qstool: no commands yet");
  return 0;
}
