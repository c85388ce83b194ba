// The race: a shared record of the first answer, which every thread holds.
#include "flow/network/race.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace flow {

namespace {

std::atomic<int> running{0};

struct race_record {
  std::mutex lock;
  std::condition_variable changed;
  std::size_t reading = 0;  // entrants that may still read the caller's data
  std::size_t entered = 0;  // entrants that have not dropped out
  bool finished = false;
  engine_answer answer;
  std::exception_ptr failure;
};

// Runs the entrant solve of record on this thread, and records its answer when
// it is the first.
void run_entrant(const std::shared_ptr<race_record>& record, const entrant& solve) {
  bool reading = true;
  const auto done_reading = [&] {
    if (!reading) return;
    reading = false;
    const std::lock_guard<std::mutex> hold(record->lock);
    --record->reading;
    record->changed.notify_all();
  };
  try {
    engine_answer answer = solve(done_reading);
    done_reading();
    const std::lock_guard<std::mutex> hold(record->lock);
    if (!record->finished) {
      record->finished = true;
      record->answer = std::move(answer);
      record->changed.notify_all();
    }
  } catch (...) {
    done_reading();
    const std::lock_guard<std::mutex> hold(record->lock);
    if (!record->failure) record->failure = std::current_exception();
    --record->entered;
    record->changed.notify_all();
  }
}

}  // namespace

engine_answer race(std::vector<entrant> entrants) {
  auto record = std::make_shared<race_record>();
  record->reading = record->entered = entrants.size();
  std::size_t started = 0;
  for (std::size_t k = 0; k < entrants.size(); ++k) {
    running.fetch_add(1);
    try {
      std::thread([record, solve = entrants[k]] {
        run_entrant(record, solve);
        running.fetch_sub(1);
      }).detach();
      ++started;
    } catch (const std::system_error&) {
      running.fetch_sub(1);
      const std::lock_guard<std::mutex> hold(record->lock);
      --record->reading;
      --record->entered;
    }
  }
  if (started == 0 && !entrants.empty()) {
    record->reading = record->entered = 1;
    run_entrant(record, entrants[0]);
  }
  std::unique_lock<std::mutex> hold(record->lock);
  record->changed.wait(
      hold, [&] { return record->reading == 0 && (record->finished || record->entered == 0); });
  if (!record->finished) std::rethrow_exception(record->failure);
  return std::move(record->answer);
}

int engines_left() { return running.load(); }

}  // namespace flow
