// A program module that reaches past the machine: every line marked
// "refused" must fail to compile, at that line, and nothing else.
#include "appgen/hazards.hpp"
#include "pc/machine.h"

namespace appgen {

void EndsTheProcess(int code) {
  if (code == 1) std::exit(code);  // refused
  if (code == 2) std::_Exit(code);  // refused
  if (code == 3) std::quick_exit(code);  // refused
  if (code == 4) std::abort();  // refused
  if (code == 5) std::terminate();  // refused
  if (code == 6) (void)std::system("clear");  // refused
  pc::Exit(code);
}

const char* Home() { return std::getenv("HOME"); }  // refused

void WritesFiles() {
  std::FILE* file = nullptr;  // refused
  (void)std::fopen("APPLY.TXT", "w");  // refused
  std::printf("%p", static_cast<void*>(file));  // refused
  std::puts("hello");  // refused
  std::cout << "hello";  // refused
  std::ofstream out("APPLY.TXT");  // refused
  (void)std::filesystem::exists("APPLY.TXT");  // refused
}

void RunsBesideItself() {
  std::thread worker([] {});  // refused
  std::mutex lock;  // refused
  auto later = std::async([] { return 1; });  // refused
}

long ReadsTheHostsTime() {
  using namespace std::chrono;
  const auto now = steady_clock::now();  // refused
  (void)now;
  (void)std::time(nullptr);  // refused
  return static_cast<long>(std::clock());  // refused
}

int Random() {
  std::random_device device;  // refused
  return std::rand();  // refused
}

}  // namespace appgen
