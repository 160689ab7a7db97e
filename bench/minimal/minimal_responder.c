/* minimal_responder: the least the other end of the command exchange must do, as a
 * yardstick for the desktop agent in bench/quivctl_vs_peers.sh. It answers every
 * "<UUID>.json" that arrives in Commands/Requests (woken by inotify): it reads the request,
 * does its work, writes the response under a temporary name in Commands/Responses,
 * renames it to the request's name and removes the request.
 *
 *   minimal_responder sync JOURNAL   the work of a change: the request appended to JOURNAL
 *                                    and made durable with one fdatasync; the answer names
 *                                    one task, like the agent's answer to add or complete
 *   minimal_responder list           the work of a list: the agent's own ordered query
 *                                    (src/agent/TaskListQuery.h) on Quiv/Tasks.sqlite, its
 *                                    rows written as the agent writes them
 *
 * The data directory is $XDG_DATA_HOME/Quiv, else $HOME/.local/share/Quiv. It checks
 * nothing and runs until it is killed. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <sqlite3.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "agent/TaskListQuery.h"

static void fail(const char* what) {
  fprintf(stderr, "minimal_responder: %s: %s\n", what, strerror(errno));
  exit(1);
}

/* A growing output buffer, kept from one answer to the next. */
static char* out;
static size_t used, capacity;

static void reserve(size_t more) {
  if (used + more <= capacity) return;
  while (used + more > capacity) capacity = capacity ? capacity * 2 : 65536;
  out = realloc(out, capacity);
  if (!out) fail("realloc");
}

static void append(const char* text, size_t length) {
  reserve(length);
  memcpy(out + used, text, length);
  used += length;
}

#define appendLiteral(text) append(text, sizeof(text) - 1)

static void appendf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  reserve(256);
  int length = vsnprintf(out + used, capacity - used, format, arguments);
  va_end(arguments);
  used += (size_t)length;
}

static void appendString(const unsigned char* text) {
  appendLiteral("\"");
  for (const unsigned char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') {
      char escaped[2] = {'\\', (char)*c};
      append(escaped, 2);
    } else if (*c < 0x20) {
      appendf("\\u%04x", *c);
    } else {
      append((const char*)c, 1);
    }
  }
  appendLiteral("\"");
}

static void appendDate(double seconds) {
  time_t whole = (time_t)floor(seconds);
  struct tm utc;
  gmtime_r(&whole, &utc);
  char text[32];
  size_t length = strftime(text, sizeof text, "\"%Y-%m-%dT%H:%M:%SZ\"", &utc);
  append(text, length);
}

static sqlite3* db;
static sqlite3_stmt* listed;

/* The rows of the agent's list query, as the agent writes its tasks. */
static void appendListedTasks(void) {
  int first = 1;
  sqlite3_bind_int(listed, 1, 0);
  while (sqlite3_step(listed) == SQLITE_ROW) {
    const unsigned char* raw = sqlite3_column_text(listed, 3);
    int builtIn = strncmp((const char*)raw, "custom:", 7) != 0;
    if (!first) appendLiteral(",");
    appendLiteral("\n    {\n      \"category\" : ");
    first = 0;
    appendString(builtIn ? raw : (const unsigned char*)"inbox");
    appendLiteral(",\n      \"categoryRaw\" : ");
    appendString(raw);
    if (sqlite3_column_type(listed, 7) != SQLITE_NULL) {
      appendLiteral(",\n      \"completedAt\" : ");
      appendDate(sqlite3_column_double(listed, 7));
    }
    appendLiteral(",\n      \"createdAt\" : ");
    appendDate(sqlite3_column_double(listed, 5));
    if (sqlite3_column_type(listed, 4) != SQLITE_NULL) {
      appendLiteral(",\n      \"customCategoryName\" : ");
      appendString(sqlite3_column_text(listed, 4));
    }
    if (sqlite3_column_type(listed, 6) != SQLITE_NULL) {
      appendLiteral(",\n      \"dueAt\" : ");
      appendDate(sqlite3_column_double(listed, 6));
    }
    appendLiteral(",\n      \"id\" : ");
    appendString(sqlite3_column_text(listed, 0));
    if (sqlite3_column_int(listed, 8)) appendLiteral(",\n      \"isStarred\" : true");
    else appendLiteral(",\n      \"isStarred\" : false");
    appendLiteral(",\n      \"note\" : ");
    appendString(sqlite3_column_text(listed, 2));
    appendLiteral(",\n      \"title\" : ");
    appendString(sqlite3_column_text(listed, 1));
    appendLiteral("\n    }");
  }
  sqlite3_reset(listed);
  if (!first) appendLiteral("\n  ");
}

static int journal = -1;
static char requests[4096], responses[4096];

static void answer(const char* name) {
  char path[8300], temporary[8300];
  snprintf(path, sizeof path, "%s/%s", requests, name);
  char request[65537];
  int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  ssize_t length = read(file, request, sizeof request);
  close(file);
  if (length < 0) return;

  char id[37];
  memcpy(id, name, 36);
  id[36] = '\0';
  used = 0;
  appendf("{\n  \"id\" : \"%s\",\n", id);
  if (journal >= 0) {
    if (write(journal, request, (size_t)length) != length || fdatasync(journal) != 0) fail("journal");
    appendf("  \"message\" : \"已添加。\",\n  \"ok\" : true,\n  \"tasks\" : [\n    {\n      \"category\" : \"inbox\",\n"
            "      \"categoryRaw\" : \"inbox\",\n      \"createdAt\" : ");
    appendDate((double)time(NULL));
    appendf(",\n      \"id\" : \"%s\",\n      \"isStarred\" : false,\n      \"note\" : \"\",\n"
            "      \"title\" : \"benchmark\"\n    }\n  ]\n}",
            id);
  } else {
    appendLiteral("  \"message\" : \"任务列表。\",\n  \"ok\" : true,\n  \"tasks\" : [");
    appendListedTasks();
    appendLiteral("]\n}");
  }

  snprintf(temporary, sizeof temporary, "%s/.minimal-%s.tmp", responses, id);
  file = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) fail(temporary);
  for (size_t written = 0; written < used;) {
    ssize_t count = write(file, out + written, used - written);
    if (count <= 0) fail("write");
    written += (size_t)count;
  }
  close(file);
  snprintf(path, sizeof path, "%s/%s.json", responses, id);
  if (rename(temporary, path) != 0) fail("rename");
  snprintf(path, sizeof path, "%s/%s", requests, name);
  unlink(path);
}

static int isRequestName(const char* name) {
  return strlen(name) == 41 && name[0] != '.' && strcmp(name + 36, ".json") == 0;
}

int main(int argc, char** argv) {
  char directory[4000];
  const char* data = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (data && data[0] == '/') snprintf(directory, sizeof directory, "%s/Quiv", data);
  else if (home) snprintf(directory, sizeof directory, "%s/.local/share/Quiv", home);
  else return 1;
  snprintf(requests, sizeof requests, "%s/Commands/Requests", directory);
  snprintf(responses, sizeof responses, "%s/Commands/Responses", directory);

  if (argc == 3 && strcmp(argv[1], "sync") == 0) {
    journal = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (journal < 0) fail(argv[2]);
  } else if (argc == 2 && strcmp(argv[1], "list") == 0) {
    char store[4100];
    snprintf(store, sizeof store, "%s/Tasks.sqlite", directory);
    if (sqlite3_open_v2(store, &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK ||
        sqlite3_prepare_v3(db, QUIV_SQL_SELECT_LISTED, -1, SQLITE_PREPARE_PERSISTENT, &listed, NULL) != SQLITE_OK) {
      fprintf(stderr, "minimal_responder: %s: %s\n", store, sqlite3_errmsg(db));
      return 1;
    }
  } else {
    fprintf(stderr, "usage: minimal_responder sync JOURNAL | list\n");
    return 2;
  }

  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, requests, IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR) < 0)
    fail(requests);
  for (;;) {
    char events[8192] __attribute__((aligned(__alignof__(struct inotify_event))));
    ssize_t count = read(watch, events, sizeof events);
    if (count <= 0) fail("inotify");
    for (char* at = events; at < events + count;) {
      struct inotify_event* event = (struct inotify_event*)at;
      if (event->len > 0 && isRequestName(event->name)) answer(event->name);
      at += sizeof *event + event->len;
    }
  }
}
