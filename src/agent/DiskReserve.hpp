// DiskReserve: a few hundred kilobytes of disk space that the agent holds as an
// owner-only file beside its store, so that it can still write its answers when the disk
// fills up. It is given up a piece at a time (the file is cut shorter), each piece making
// room for the answers that say the disk is full; it is taken back whole once the disk
// has room again. While it is not whole, the agent makes no changes, so the space it
// freed goes to answers alone.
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
  static constexpr std::size_t pieces = 4;

  DiskReserve(std::filesystem::path file, std::size_t bytes) : file_(std::move(file)), bytes_(bytes) {}

  // Allocates the whole file unless it is held already; answers false only when the disk
  // (or the user's quota) has no room for it, or, after a release, not that room and the
  // reserve's size besides. Where space cannot be reserved for another
  // reason the reserve counts as held, so that the agent does not refuse its work.
  bool take();
  // Gives up one more piece (a quarter), freeing its space; answers false when nothing
  // was left to give up.
  bool release();
  // Whether the whole reserve is held.
  [[nodiscard]] bool held() const { return held_; }

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::size_t bytes_;
  bool held_ = false;
  std::size_t givenUp_ = 0;  // bytes given up for lack of space, not yet taken back
};

}  // namespace quiv::agent
