/*
 * Finds requests by file name, reads them under a size limit and settles each by writing its
 * response before unlinking it. Nothing is remembered between calls: the directories are the
 * state, so a request whose answer could not be written turns up in the next pending() again.
 * Listing judges names alone, and read() judges the file type on the descriptor it opened, so a
 * file swapped in between is still checked.
 */
#include "agent/RequestQueue.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <tuple>

#include "agent/FileDescriptor.hpp"
#include "quiv/PrivateAtomicFile.hpp"

namespace quiv::agent {
namespace {

constexpr std::string_view requestSuffix = ".json";
constexpr std::string_view temporaryPrefix = ".quiv-command-";
constexpr std::string_view temporarySuffix = ".tmp";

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
  // The listing owns this descriptor, so it is not closed separately. Looking names up through it
  // keeps to the directory that was opened, even if its path is renamed meanwhile.
  const int descriptor = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    std::string_view name = entry->d_name;
    if (!wanted(name)) continue;
    struct stat status {};
    // An entry removed since readdir returned it fails here and is skipped.
    if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    visit(name, status);
  }
}

bool isTemporaryName(std::string_view name) {
  return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

}  // namespace

std::optional<UUID> requestID(std::string_view fileName) {
  if (!fileName.ends_with(requestSuffix)) return std::nullopt;
  // The suffix test above guarantees that the name is at least as long as the suffix, so the
  // subtraction cannot wrap around.
  return UUID::parse(fileName.substr(0, fileName.size() - requestSuffix.size()));
}

std::vector<PendingRequest> RequestQueue::pending() const {
  struct Found {
    timespec changed;
    PendingRequest request;
  };
  std::vector<Found> found;
  forEachEntry(
      requests_, [](std::string_view name) { return requestID(name).has_value(); },
      [&](std::string_view name, const struct stat& status) {
        // The name is copied because it points into readdir's buffer, which the next call may
        // overwrite. Dereferencing the ID relies on the filter above.
        found.push_back({status.st_mtim, {std::string(name), *requestID(name)}});
      });
  // Seconds are compared before nanoseconds, and the name settles equal times, so the order does
  // not depend on how the directory lists its entries.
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
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    int code = errno;
    if (code == ENOENT) return {Kind::gone, {}};
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and opening a socket gives ENXIO. A
    // directory or FIFO does open, and is caught by the S_ISREG test below.
    if (code == ELOOP || code == ENXIO) return {Kind::notRegular, {}};
    return {Kind::unreadable, {}, code};
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return {Kind::unreadable, {}, errno};
  if (!S_ISREG(status.st_mode)) return {Kind::notRegular, {}};
  if (static_cast<std::size_t>(status.st_size) > maximumBytes) return {Kind::oversized, {}};
  // One byte more than allowed tells a file that grew since fstat.
  std::string bytes(maximumBytes + 1, '\0');
  std::size_t filled = 0;
  // A read may return less than asked, so this runs until the file ends or the buffer is full. A
  // file of exactly 65536 bytes ends with a count of 0 and is accepted; one that has grown fills
  // all 65537 and is oversized.
  while (filled < bytes.size()) {
    ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {Kind::unreadable, {}, errno};
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  if (filled > maximumBytes) return {Kind::oversized, {}};
  bytes.resize(filled);
  return {Kind::bytes, std::move(bytes)};
}

void RequestQueue::answer(const PendingRequest& request, std::string_view response) const {
  // A crash after this write leaves both files, so the request is listed again and its response is
  // written over the first.
  PrivateAtomicFile::write(response, responses_ / request.fileName);
  ::unlink((requests_ / request.fileName).c_str());
}

void RequestQueue::removeStaleFiles(PointInTime now) const {
  const double responseCutoff = now.secondsSince1970() - responseLifetime;
  const double temporaryCutoff = now.secondsSince1970() - temporaryLifetime;
  auto removeOlder = [](const std::filesystem::path& directory, auto wanted, double cutoff) {
    forEachEntry(directory, wanted, [&](std::string_view name, const struct stat& status) {
      // With now at 1000 and a lifetime of 60 the cutoff is 940: a file changed at 939.5 goes, one
      // changed at 940 stays. A failed unlink is ignored, and the file is tried again at the next
      // sweep.
      if (seconds(status.st_mtim) < cutoff) ::unlink((directory / name).c_str());
    });
  };
  removeOlder(responses_, [](std::string_view name) { return requestID(name).has_value(); }, responseCutoff);
  removeOlder(responses_, isTemporaryName, temporaryCutoff);
  removeOlder(requests_, isTemporaryName, temporaryCutoff);
}

}  // namespace quiv::agent
