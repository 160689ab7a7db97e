// FocusCompletion and FocusPhaseFinished: what the focus engine hands back when a phase
// ends. Every finished phase gives an event; a finished focus phase also gives a
// completion, the record of that focus time that the application keeps.
//
//   if (auto finished = engine.tick(now); finished && finished->completion()) {
//     std::string bytes = finished->completion()->encodedJSON();
//     // {
//     //   "id" : "3F2504E0-4F89-41D3-9A0C-0305E82C3301",
//     //   "startedAt" : 1793527200,
//     //   "endedAt" : 1793528700,
//     //   "seconds" : 1500
//     // }
//     auto same = quiv::FocusCompletion::decode(bytes);
//   }
//
// JSON keys stay in the order of the fields, an absent optional is left out (a null
// reads as absent), UUIDs are written upper-case and read in either case, instants are
// numbers of seconds since 1970 in the shortest form that reads back exactly.
#pragma once

#include "quiv/Config.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quiv/FocusPreferences.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QUIV_EXPORT FocusCompletion {
 public:
  // Named fields: startedAt and endedAt cannot trade places. No value is checked: a
  // negative length or an end before the start is kept. A constructor remains because
  // the record is fixed once made.
  struct Fields {
    UUID id;
    std::optional<UUID> taskID = std::nullopt;
    PointInTime startedAt;
    PointInTime endedAt;
    std::int64_t seconds;

    friend bool operator==(const Fields&, const Fields&) = default;
  };
  explicit FocusCompletion(Fields fields) : fields_(std::move(fields)) {}

  // The identifier of the finished focus phase.
  [[nodiscard]] const UUID& id() const { return fields_.id; }
  // The task the focus time counts for; none when no task was selected.
  [[nodiscard]] const std::optional<UUID>& taskID() const { return fields_.taskID; }
  [[nodiscard]] PointInTime startedAt() const { return fields_.startedAt; }
  // When the phase was planned to end.
  [[nodiscard]] PointInTime endedAt() const { return fields_.endedAt; }
  // The planned length of the phase.
  [[nodiscard]] std::int64_t seconds() const { return fields_.seconds; }

  // Keys "id", "taskID" (only when present), "startedAt", "endedAt", "seconds". An
  // instant that is not finite fails with EncodingError.
  [[nodiscard]] std::string encodedJSON() const;
  // Every key but "taskID" is required; fails with DecodingError.
  static FocusCompletion decode(std::string_view bytes);

  friend bool operator==(const FocusCompletion&, const FocusCompletion&) = default;

 private:
  Fields fields_;
};

class QUIV_EXPORT FocusPhaseFinished {
 public:
  FocusPhaseFinished(UUID id, FocusPhase phase, std::optional<FocusCompletion> completion)
      : id_(id), phase_(phase), completion_(std::move(completion)) {}

  // The identifier of the event; for a focus phase, the same as its completion's.
  [[nodiscard]] const UUID& id() const { return id_; }
  // The phase that ended.
  [[nodiscard]] FocusPhase phase() const { return phase_; }
  // Present when the engine ended a focus phase.
  [[nodiscard]] const std::optional<FocusCompletion>& completion() const { return completion_; }

  // Keys "id", "phase", "completion" (only when present, as a nested object).
  [[nodiscard]] std::string encodedJSON() const;
  // "id" and "phase" are required; fails with DecodingError.
  static FocusPhaseFinished decode(std::string_view bytes);

  friend bool operator==(const FocusPhaseFinished&, const FocusPhaseFinished&) = default;

 private:
  UUID id_;
  FocusPhase phase_;
  std::optional<FocusCompletion> completion_;
};

}  // namespace quiv
