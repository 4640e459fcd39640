// The floor of the benchmark: a C++ program that only copies its standard
// input to its standard output, built and linked as meldrok is.
#include <unistd.h>

#include <array>

int main() {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got <= 0) {
      return got < 0 ? 1 : 0;
    }
    if (write(STDOUT_FILENO, buffer.data(), static_cast<size_t>(got)) != got) {
      return 1;
    }
  }
}
