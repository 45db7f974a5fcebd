#include "pc/keyboard.h"

#include <deque>

namespace pc::keyboard {
namespace {
std::deque<Key> g_buffer;
}

void Push(Key key) { g_buffer.push_back(key); }
int Count() { return static_cast<int>(g_buffer.size()); }

Key Pop() {
  const Key key = g_buffer.front();
  g_buffer.pop_front();
  return key;
}

void Clear() { g_buffer.clear(); }

}  // namespace pc::keyboard
