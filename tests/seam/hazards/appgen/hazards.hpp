// A program module's header, of another extension, that sleeps on the host.
#pragma once

namespace appgen {

inline void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }  // refused

}  // namespace appgen
