/*
 * Drives the focus engine from the clock and carries the results to disk, the record store and the
 * listeners. Operations change the engine and then pass through after(), which queues a finished
 * phase's completion, saves, starts or stops the tick and finally informs the others. A tick goes
 * there only when a phase ends; otherwise it just saves now and then. save() empties the queue of
 * completions before it writes the engine.
 */
#include "focus/FocusService.hpp"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace quiv::focus {

Calendar systemCalendar() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  std::string text;
  if (zone) zone->getID(id).toUTF8String(text);
  return Calendar::gregorian(text).value_or(Calendar::utc());
}

FocusService::FocusService(app::EventLoop& loop, FocusRecordStore& records, Settings settings)
    : loop_(loop),
      records_(records),
      settings_(std::move(settings)),
      calendar_(settings_.calendar.value_or(systemCalendar())),
      engine_(FocusPreferences(), FocusPhase::focus) {
  auto preferences = FocusFiles::loadPreferences(settings_.preferencesFile);
  auto loaded = FocusFiles::loadEngine(settings_.stateFile, preferences);
  if (loaded.problem) log("focus timer: " + *loaded.problem);
  engine_ = std::move(loaded.engine);
  // Chosen durations win over the saved engine's; a running phase keeps its length.
  engine_.updatePreferences(preferences);
  // Finishes a phase whose end passed while the program was not running. Listeners cannot have
  // registered yet, so the announcer is the one to hear of it.
  after(engine_.tick(now()));
}

FocusService::~FocusService() {
  tick_.reset();
  retry_.reset();
  save();
}

std::optional<UUID> FocusService::sessionTaskID() const {
  // The engine keeps it to itself; its saved form, a public format, carries it.
  auto saved = nlohmann::json::parse(engine_.encodedJSON(), nullptr, false);
  auto found = saved.is_object() ? saved.find("sessionTaskID") : saved.end();
  if (found == saved.end() || !found->is_string()) return std::nullopt;
  return UUID::parse(found->get<std::string>());
}

void FocusService::start(std::optional<UUID> taskID) { after(engine_.start(now(), taskID, UUID::random())); }

void FocusService::pause() { after(engine_.pause(now())); }

void FocusService::resume() {
  engine_.resume(now());
  after(std::nullopt);
}

void FocusService::reset() {
  engine_.reset();
  after(std::nullopt);
}

void FocusService::selectPhase(FocusPhase phase) {
  engine_.selectPhase(phase);
  after(std::nullopt);
}

void FocusService::setTask(std::optional<UUID> taskID) {
  engine_.setTask(taskID);
  after(std::nullopt);
}

void FocusService::updatePreferences(const FocusPreferences& preferences) {
  engine_.updatePreferences(preferences);
  try {
    // Takes the durations back from the engine, so the file holds what the timer uses. A failed
    // write is logged, and the engine keeps the new values for this run.
    FocusFiles::savePreferences(engine_.preferences(), settings_.preferencesFile);
  } catch (const QuivError& error) {
    log("cannot save the focus preferences: " + error.errorDescription());
  }
  after(std::nullopt);
}

void FocusService::observe() { after(engine_.tick(now())); }

FocusSummary FocusService::today() {
  std::vector<FocusSample> samples;
  for (const auto& completion : todaysCompletions()) samples.push_back({completion.endedAt(), completion.seconds()});
  return FocusSummary::today(samples, now(), calendar_);
}

std::vector<FocusCompletion> FocusService::todaysCompletions() {
  const auto instant = now();
  auto start = calendar_.startOfDay(instant);
  // A day with a clock change can last 23 or 25 hours, so the end comes from the calendar and not
  // from adding 86400 seconds.
  auto end = start ? calendar_.addingDays(1, *start) : std::nullopt;
  if (!start || !end) return {};
  try {
    return records_.endingBetween(*start, *end);
  } catch (const QuivError& error) {
    log("cannot read the focus records: " + error.errorDescription());
    return {};
  }
}

std::int64_t FocusService::focusSeconds(const UUID& taskID) {
  try {
    return records_.secondsForTask(taskID);
  } catch (const QuivError& error) {
    log("cannot read the focus records: " + error.errorDescription());
    return 0;
  }
}

void FocusService::after(std::optional<FocusPhaseFinished> finished) {
  // Queued ahead of save(), which puts it in the store before the engine's new state reaches the
  // file. If the store fails, the announcement below still goes out.
  if (finished && finished->completion()) pending_.push_back(*finished->completion());
  save();
  if (engine_.status() != FocusStatus::running) tick_.reset();
  else if (!tick_) tick_ = loop_.repeat(tickInterval, [this] { onTick(); });
  if (finished) {
    if (settings_.announcer) settings_.announcer->announce(*finished, engine_.phase());
    for (const auto& listener : finishedListeners_) listener(*finished);
  }
  for (const auto& listener : changeListeners_) listener();
}

void FocusService::onTick() {
  if (auto finished = engine_.tick(now())) return after(std::move(finished));
  // save() sets the count back to 0, so with ticksPerSave at 5 the fifth quiet tick after the last
  // save writes again.
  if (++ticksSinceSave_ >= ticksPerSave) save();
}

bool FocusService::keepPending() {
  while (!pending_.empty()) {
    try {
      // A false answer means the record was kept before, so it leaves the queue too. A failure
      // stops at this entry and keeps the rest in order.
      records_.record(pending_.front());
    } catch (const QuivError& error) {
      log("cannot keep a focus record (tried again at the next save): " + error.errorDescription());
      return false;
    }
    pending_.erase(pending_.begin());
  }
  return true;
}

void FocusService::save() {
  ticksSinceSave_ = 0;
  // The saved state stays before a completion that is not kept yet: read back, it ends
  // the phase again with the same record id.
  if (!keepPending()) {
    if (!retry_) retry_ = loop_.once(retryInterval, [this] {
      // Cleared first, so that another failure in save() finds no handle and arms the next try.
      retry_.reset();
      save();
    });
    return;
  }
  try {
    FocusFiles::saveEngine(engine_, settings_.stateFile);
    if (saveFailing_) log("focus timer saved again");
    saveFailing_ = false;
  } catch (const QuivError& error) {
    // Logged at the first failure in a row, with one line above on recovery, so a lasting fault
    // does not fill the log while the timer runs.
    if (!saveFailing_) log("cannot save the focus timer: " + error.errorDescription());
    saveFailing_ = true;
  }
}

void FocusService::log(const std::string& message) const {
  if (settings_.log) settings_.log(message);
}

}  // namespace quiv::focus
