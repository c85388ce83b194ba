// The cost line of each solution block and the lines that end a run with -c.
#include "common/costs.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/console.h"

namespace integer {
inline namespace MINFLOW_NODES {

namespace console = platform::console;

bool costs_listed = false;

namespace {

bool (*first_listing_of_flow)(const std::int16_t (*)[MAX_NODI]) = nullptr;
std::size_t distinct_flows = 0;

bool any_listed = false;
std::int32_t cheapest_number = 0;
std::int64_t cheapest_cost = 0;

// Width of the cost line last written on a terminal.
int shown_width = 0;

constexpr std::string_view cost_word = "Costo: ";

}  // namespace

void count_distinct_flows(bool (*first_listing)(const std::int16_t (*m)[MAX_NODI])) {
  first_listing_of_flow = first_listing;
}

std::int64_t flow_cost(const std::int16_t (*m)[MAX_NODI]) {
  std::int64_t sum = 0;
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) sum += std::int64_t{c[i][j]} * m[i][j];
  }
  return sum;
}

int cost_line_width(std::int64_t cost) {
  int width = static_cast<int>(cost_word.size()) + (cost < 0 ? 2 : 1);
  for (std::int64_t rest = cost; rest >= 10 || rest <= -10; rest /= 10) ++width;
  return width;
}

char* write_cost_line(char* p, std::int64_t cost, std::int32_t number,
                      const std::int16_t (*m)[MAX_NODI]) {
  if (!any_listed || cost < cheapest_cost) {
    any_listed = true;
    cheapest_cost = cost;
    cheapest_number = number;
  }
  if (first_listing_of_flow != nullptr && first_listing_of_flow(m)) ++distinct_flows;
  std::memcpy(p, cost_word.data(), cost_word.size());
  p += cost_word.size();
  // An int64 takes at most 20 characters with its sign.
  p = std::to_chars(p, p + 20, cost).ptr;
  if (console::on_terminal()) {
    // The block is written over the one before it.
    int width = cost_line_width(cost);
    for (int w = width; w < shown_width; ++w) *p++ = ' ';
    shown_width = width;
  }
  *p++ = '\n';
  return p;
}

void print_cost_summary(bool stopped) {
  if (!costs_listed) return;
  if (!any_listed) {
    console::put_text("Nessuna soluzione elencata.\n");
  } else {
    console::print("Soluzione di costo minimo%s: N. %ld, costo %lld.\n", stopped ? " finora" : "",
                   static_cast<long>(cheapest_number), static_cast<long long>(cheapest_cost));
  }
  if (first_listing_of_flow != nullptr) {
    console::print("Flussi distinti elencati: %zu.\n", distinct_flows);
  }
}

}  // namespace MINFLOW_NODES
}  // namespace integer
