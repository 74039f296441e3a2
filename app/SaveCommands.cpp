/*
 * Hands the words after "save" or "author" to SaveTool or AuthorTool with the standard streams;
 * main returns their result as the exit status.
 */
#include "SaveCommands.h"

#include <iostream>
#include <string>
#include <vector>

#include "game/data/AuthorTool.h"
#include "game/data/SaveTool.h"

namespace {
std::vector<std::string> Rest(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
} // namespace

int RunSaveCommand(int argc, char** argv) {
    return SaveTool::Run(Rest(argc, argv), std::cout, std::cerr);
}

int RunAuthorCommand(int argc, char** argv) {
    return AuthorTool::Run(Rest(argc, argv), std::cout, std::cerr);
}
