// QtText: QuivStrings for Qt widgets, the same lookup and language choice as quivctl's.
//
//   label->setText(desktop::qtText(texts::tasksTab));
//   label->setText(desktop::qtFormat(texts::dueAt, {std::string("18:00")}));
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "quiv/QuivStrings.hpp"

namespace quiv::desktop {

inline QString qtText(std::string_view key) { return QString::fromStdString(QuivStrings::text(key)); }

inline QString qtFormat(std::string_view key, std::initializer_list<FormatArgument> arguments) {
  return QString::fromStdString(QuivStrings::format(key, arguments));
}

}  // namespace quiv::desktop
