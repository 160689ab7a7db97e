#include "agent/RequestQueue.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <tuple>

#include "core/CommandFiles.hpp"
#include "platform/File.hpp"
#include "quiv/PrivateAtomicFile.hpp"

namespace quiv::agent {
namespace {

struct CloseDirectory {
  void operator()(DIR* directory) const { closedir(directory); }
};

double seconds(const timespec& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Calls visit(name, status) for every entry of the directory whose name passes `wanted`,
// with the entry's own attributes (a link is not followed).
template <typename Wanted, typename Visit>
void forEachEntry(const std::filesystem::path& directory, Wanted wanted, Visit visit) {
  std::unique_ptr<DIR, CloseDirectory> listing(opendir(directory.c_str()));
  if (!listing) return;
  const int descriptor = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    std::string_view name = entry->d_name;
    if (!wanted(name)) continue;
    struct stat status {};
    if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    visit(name, status);
  }
}

}  // namespace

std::vector<PendingRequest> RequestQueue::pending() const {
  struct Found {
    timespec changed;
    PendingRequest request;
  };
  std::vector<Found> found;
  forEachEntry(
      requests_, [](std::string_view name) { return CommandFiles::requestID(name).has_value(); },
      [&](std::string_view name, const struct stat& status) {
        found.push_back({status.st_mtim, {std::string(name), *CommandFiles::requestID(name)}});
      });
  std::ranges::sort(found, [](const Found& a, const Found& b) {
    return std::tie(a.changed.tv_sec, a.changed.tv_nsec, a.request.fileName) <
           std::tie(b.changed.tv_sec, b.changed.tv_nsec, b.request.fileName);
  });
  std::vector<PendingRequest> requests;
  requests.reserve(found.size());
  for (auto& entry : found) requests.push_back(std::move(entry.request));
  return requests;
}

RequestContents RequestQueue::read(const PendingRequest& request) const {
  using Kind = RequestContents::Kind;
  const auto path = requests_ / request.fileName;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  auto file = platform::File::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (!file) {
    int code = file.error();
    if (code == ENOENT) return {Kind::gone, {}};
    if (code == ELOOP || code == ENXIO) return {Kind::notRegular, {}};
    return {Kind::unreadable, {}, code};
  }
  auto status = file.status();
  if (!status) return {Kind::unreadable, {}, errno};
  if (!S_ISREG(status->st_mode)) return {Kind::notRegular, {}};
  auto contents = file.readAll(maximumBytes);
  switch (contents.status) {
    case platform::FileContents::Status::read:
      return {Kind::bytes, std::move(contents.bytes)};
    case platform::FileContents::Status::tooLarge:
      return {Kind::oversized, {}};
    case platform::FileContents::Status::failed:
      break;
  }
  return {Kind::unreadable, {}, contents.error};
}

void RequestQueue::answer(const PendingRequest& request, std::string_view response) const {
  PrivateAtomicFile::write(response, responses_ / request.fileName);
  ::unlink((requests_ / request.fileName).c_str());
}

void RequestQueue::removeStaleFiles(PointInTime now) const {
  const double responseCutoff = now.secondsSince1970() - responseLifetime;
  const double temporaryCutoff = now.secondsSince1970() - temporaryLifetime;
  auto removeOlder = [](const std::filesystem::path& directory, auto wanted, double cutoff) {
    forEachEntry(directory, wanted, [&](std::string_view name, const struct stat& status) {
      if (seconds(status.st_mtim) < cutoff) ::unlink((directory / name).c_str());
    });
  };
  removeOlder(responses_, [](std::string_view name) { return CommandFiles::requestID(name).has_value(); }, responseCutoff);
  removeOlder(responses_, CommandFiles::isTemporaryName, temporaryCutoff);
  removeOlder(requests_, CommandFiles::isTemporaryName, temporaryCutoff);
}

}  // namespace quiv::agent
