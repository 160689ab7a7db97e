/* minimal_client: the least a command-line client of the command exchange must do, as a
 * yardstick for quivctl in bench/quivctl_vs_peers.sh. Linked statically, so that it loads
 * no shared library. It
 *   - writes a request file under a temporary name in Commands/Requests and renames it to
 *     "<UUID>.json" (the id from getrandom),
 *   - with MINIMAL_CLIENT_BUS (the minimal_client_bus build, linked with libsystemd) and a
 *     session bus, broadcasts the wake-up signal as quivctl does,
 *   - waits for "<UUID>.json" in Commands/Responses, woken by dnotify and looking every
 *     0.1 s, for at most 12 s,
 *   - prints the response with a line feed, read with one read of its fstat size.
 * It neither checks the response nor starts anything.
 *
 *   minimal_client add TITLE | complete UUID | list
 *
 * The data directory is $XDG_DATA_HOME/Quiv, else $HOME/.local/share/Quiv, as for quivctl. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#ifdef MINIMAL_CLIENT_BUS
#include <systemd/sd-bus.h>
#endif

static void fail(const char* what) {
  fprintf(stderr, "minimal_client: %s: %s\n", what, strerror(errno));
  exit(1);
}

static void uuidText(char text[37]) {
  unsigned char bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes) fail("getrandom");
  bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);
  bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);
  static const char digits[] = "0123456789ABCDEF";
  char* out = text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
    *out++ = digits[bytes[i] >> 4];
    *out++ = digits[bytes[i] & 0xF];
  }
  *out = '\0';
}

/* The request, laid out as quivctl lays out its own (keys in ascending order). */
static int requestText(char* out, size_t size, int argc, char** argv, const char* id) {
  char issuedAt[32];
  time_t now = time(NULL);
  struct tm utc;
  gmtime_r(&now, &utc);
  strftime(issuedAt, sizeof issuedAt, "%Y-%m-%dT%H:%M:%SZ", &utc);
  if (argc == 3 && strcmp(argv[1], "add") == 0)
    return snprintf(out, size,
                    "{\n  \"action\" : \"add\",\n  \"id\" : \"%s\",\n  \"includeCompleted\" : false,\n"
                    "  \"issuedAt\" : \"%s\",\n  \"title\" : \"%s\",\n  \"version\" : 1\n}",
                    id, issuedAt, argv[2]);
  if (argc == 3 && strcmp(argv[1], "complete") == 0)
    return snprintf(out, size,
                    "{\n  \"action\" : \"complete\",\n  \"id\" : \"%s\",\n  \"includeCompleted\" : false,\n"
                    "  \"issuedAt\" : \"%s\",\n  \"taskID\" : \"%s\",\n  \"version\" : 1\n}",
                    id, issuedAt, argv[2]);
  if (argc == 2 && strcmp(argv[1], "list") == 0)
    return snprintf(out, size,
                    "{\n  \"action\" : \"list\",\n  \"id\" : \"%s\",\n  \"includeCompleted\" : false,\n"
                    "  \"issuedAt\" : \"%s\",\n  \"version\" : 1\n}",
                    id, issuedAt);
  return -1;
}

static void wakeUp(void) {
#ifdef MINIMAL_CLIENT_BUS
  sd_bus* bus = NULL;
  if (sd_bus_open_user(&bus) < 0) return;
  if (sd_bus_emit_signal(bus, "/app/quiv/commands", "app.quiv.commands", "changed", "s",
                         "app.quiv.commands.changed") >= 0)
    sd_bus_flush(bus);
  sd_bus_close_unref(bus);
#endif
}

/* Prints the file with a line feed; 0 when it is not there (yet). */
static int printResponse(const char* path) {
  int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  struct stat status;
  if (fstat(file, &status) != 0) fail("fstat");
  size_t size = (size_t)status.st_size;
  char* bytes = malloc(size + 1);
  if (!bytes) fail("malloc");
  ssize_t count = read(file, bytes, size + 1);
  if (count < 0) fail("read");
  close(file);
  char lineFeed = '\n';
  struct iovec parts[2] = {{bytes, (size_t)count}, {&lineFeed, 1}};
  if (writev(STDOUT_FILENO, parts, 2) < 0) fail("writev");
  return 1;
}

int main(int argc, char** argv) {
  char directory[4096];
  const char* data = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (data && data[0] == '/') snprintf(directory, sizeof directory, "%s/Quiv/Commands", data);
  else if (home) snprintf(directory, sizeof directory, "%s/.local/share/Quiv/Commands", home);
  else return 1;

  char id[37], request[4096], temporary[4200], requestFile[4200], responses[4200], responseFile[4300];
  uuidText(id);
  int length = requestText(request, sizeof request, argc, argv, id);
  if (length < 0 || (size_t)length >= sizeof request) {
    fprintf(stderr, "usage: minimal_client add TITLE | complete UUID | list\n");
    return 2;
  }
  snprintf(temporary, sizeof temporary, "%s/Requests/.minimal-%s.tmp", directory, id);
  snprintf(requestFile, sizeof requestFile, "%s/Requests/%s.json", directory, id);
  snprintf(responses, sizeof responses, "%s/Responses", directory);
  snprintf(responseFile, sizeof responseFile, "%s/%s.json", responses, id);

  /* The watch is in place before the request can be answered. */
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGRTMIN);
  sigaddset(&signals, SIGIO);
  sigprocmask(SIG_BLOCK, &signals, NULL);
  int watch = open(responses, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (watch < 0) fail(responses);
  if (fcntl(watch, F_SETSIG, SIGRTMIN) < 0 || fcntl(watch, F_NOTIFY, DN_CREATE | DN_RENAME | DN_MULTISHOT) < 0)
    fail("dnotify");

  int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) fail(temporary);
  if (write(file, request, (size_t)length) != length) fail("write");
  if (close(file) != 0) fail("close");
  if (rename(temporary, requestFile) != 0) fail("rename");
  wakeUp();

  for (int wait = 0; wait < 120; ++wait) {
    if (printResponse(responseFile)) return 0;
    struct timespec interval = {0, 100 * 1000 * 1000};
    sigtimedwait(&signals, NULL, &interval);
  }
  unlink(requestFile);
  fprintf(stderr, "minimal_client: no response\n");
  return 1;
}
