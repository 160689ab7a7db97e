// ArgumentGrammar: quivctl's arguments (program path and help requests already dealt
// with) turned into one command.
//
//   auto command = QuivCLI::parse({"add", "买牛奶", "--category", "life"});
//   // action add, title "买牛奶", category life, a fresh id, issued now, validated
//   QuivCLI::parse({"list", "--All"});   // throws CLIError "list 仅支持 --all。"
#pragma once

#include <string>
#include <vector>

#include "quiv/QuivCommand.hpp"

namespace quiv::QuivCLI {

// list [--all ...] | done TASK_UUID | add TITLE [options] | update TASK_UUID [options],
// with the options --title, --note, --category and --due, each followed by its value.
// The command has version 1, a random id and the current time as issuedAt; add and
// update commands have passed QuivCommand::validate. Fails with CLIError (first of all
// for an argument that is not UTF-8), QuivCommandError (missingTitle, missingTaskID, or
// validation) or TodoTextError.
QuivCommand parse(const std::vector<std::string>& arguments);

}  // namespace quiv::QuivCLI
