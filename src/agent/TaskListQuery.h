/* TaskListQuery: the SQL of the task list in its order, as plain C string literals, so that
 * the agent's task store and the minimal responder of bench/ run the very same query.
 *
 *   sqlite3_prepare_v3(db, QUIV_SQL_SELECT_LISTED, -1, 0, &statement, NULL);
 *   sqlite3_bind_int(statement, 1, includeCompleted);
 *
 * The order: open tasks before completed ones; open ones by due time, the undated after
 * the dated; completed ones newest first; then by creation time and id. The index
 * QUIV_SQL_LIST_ORDER_INDEX holds exactly the terms of that ORDER BY, so SQLite reads the
 * rows in order from it and sorts nothing: an ORDER BY with NULLS LAST could not use an
 * index, hence the explicit "due_at IS NULL" term. ?1 is 1 to list completed tasks too,
 * 0 for the open ones only (the same terms again, so the index also bounds the range). */
#ifndef QUIV_TASK_LIST_QUERY_H
#define QUIV_TASK_LIST_QUERY_H

/* The columns of a stored task, in its field order. The category's id is looked up by
 * its primary key: "custom:" is seven characters, so the UUID starts at the eighth. */
#define QUIV_SQL_SELECT_TASKS                                                                      \
  "SELECT t.id, t.title, t.note, t.category_raw, c.name, t.created_at, t.due_at, t.completed_at, " \
  "t.is_starred FROM tasks AS t LEFT JOIN custom_categories AS c "                                 \
  "ON t.category_raw GLOB 'custom:*' AND c.id = substr(t.category_raw, 8) "

#define QUIV_SQL_LIST_ORDER_INDEX                                                                                  \
  "CREATE INDEX tasks_in_list_order ON tasks (completed_at IS NOT NULL, "                                         \
  "CASE WHEN completed_at IS NULL THEN due_at IS NULL END, CASE WHEN completed_at IS NULL THEN due_at END, "      \
  "completed_at DESC, created_at, id);"

#define QUIV_SQL_SELECT_LISTED                                                                                      \
  QUIV_SQL_SELECT_TASKS                                                                                             \
  "WHERE (t.completed_at IS NOT NULL) <= ?1 "                                                                       \
  "ORDER BY t.completed_at IS NOT NULL, CASE WHEN t.completed_at IS NULL THEN t.due_at IS NULL END, "              \
  "CASE WHEN t.completed_at IS NULL THEN t.due_at END, t.completed_at DESC, t.created_at, t.id"

#endif
