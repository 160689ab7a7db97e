// DiskReserve: a few hundred kilobytes of disk space that the agent holds as an
// owner-only file beside its store, so that it can still write its answers when the disk
// fills up: released, the space takes the answers that say the disk is full; taken back
// once the disk has room again. While it is not held, the agent makes no changes, so what
// the reserve freed goes to answers alone.
//
//   agent::DiskReserve reserve(supportDirectory / "Agent.reserve", agent::DiskReserve::defaultBytes);
//   reserve.take();                         // at start and at every wake: false while the disk is full
//   if (writeFailedWithENOSPC) reserve.release();
#pragma once

#include <cstddef>
#include <filesystem>

namespace quiv::agent {

class DiskReserve {
 public:
  static constexpr std::size_t defaultBytes = 256 * 1024;

  DiskReserve(std::filesystem::path file, std::size_t bytes) : file_(std::move(file)), bytes_(bytes) {}

  // Allocates the whole file unless it is held already; answers false only when the disk
  // (or the user's quota) has no room for it. Where space cannot be reserved for another
  // reason the reserve counts as held, so that the agent does not refuse its work.
  bool take();
  // Removes the file, freeing its space; answers whether it was held.
  bool release();
  [[nodiscard]] bool held() const { return held_; }

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::size_t bytes_;
  bool held_ = false;
};

}  // namespace quiv::agent
