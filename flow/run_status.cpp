// The text of the dense run's status line.
#include "flow/run_status.h"

#include <cstdio>

namespace flow {

namespace {

// The command with -r, with the name as it was typed but for the bytes that a
// terminal could take for control or count wrong.
std::string hint_for(const char* file_name) {
  std::string hint = "flow ";
  for (const char* p = file_name; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    hint += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
  }
  return hint + " -r risolve la rete direttamente";
}

}  // namespace

run_status::run_status(const char* file_name, const pivot_figures& figures)
    : hint_(hint_for(file_name)),
      figures_(figures),
      line_([this](std::string& text, double seconds) { describe(text, seconds); }) {}

void run_status::describe(std::string& text, double seconds) const {
  static constexpr const char* names[] = {"FASE I", "Controllo FASE I", "FASE II"};
  const auto phase = static_cast<int>(phase_.load(std::memory_order_relaxed));
  char figures[128];
  std::snprintf(figures, sizeof figures, "%s  %ld pivot  obiettivo %.9g  %.1f s  (", names[phase],
                static_cast<long>(figures_.pivots.load(std::memory_order_relaxed)),
                figures_.objective.load(std::memory_order_relaxed), seconds);
  text += figures;
  text += hint_;
  text += ')';
}

}  // namespace flow
